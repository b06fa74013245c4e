// The level a placed access point gives at a place: the log-distance model with its exponent and
// a shadowing field over the ground. The field is a sum of plane waves of random direction, length
// and phase drawn once from the scene's seed and the access point's address, so it is smooth over
// a few metres, has the spread the scene asks for, and is the same on every walk past a place.
#pragma once

#include <array>
#include <cstdint>

#include "boardsim/scene/scenario.h"

namespace boardsim {

class PathLossField {
 public:
  PathLossField(const Placement& placement, const MacAddress& mac, std::uint64_t seed);

  // Metres east and north of the access point.
  void Offset(double latitudeDeg, double longitudeDeg, double& east, double& north) const;
  // The level at the place for a level `at1mDbm` at 1 m: path loss and shadowing.
  double LevelAt(double latitudeDeg, double longitudeDeg, double at1mDbm) const;
  double ShadowingAt(double east, double north) const;

 private:
  static constexpr std::size_t WAVES = 16;
  struct Wave {
    double kx, ky, phase;
  };
  Placement placement_;
  double metresPerDegreeLongitude_;
  std::array<Wave, WAVES> waves_{};
};

}  // namespace boardsim
