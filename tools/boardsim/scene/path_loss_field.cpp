#include "boardsim/scene/path_loss_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "boardsim/sim/sim_random.h"

namespace boardsim {

namespace {
constexpr double METRES_PER_DEGREE_LATITUDE = 111320.0;
constexpr double NEAREST_METRES = 1.0;  // the model's reference distance; nearer counts as there
}  // namespace

PathLossField::PathLossField(const Placement& placement, const MacAddress& mac, std::uint64_t seed)
    : placement_(placement),
      metresPerDegreeLongitude_(METRES_PER_DEGREE_LATITUDE * std::cos(placement.latitudeDeg * std::numbers::pi / 180)) {
  std::uint64_t stream = seed * 0x9E3779B97F4A7C15ull;
  for (std::uint8_t b : mac) stream = (stream ^ b) * 0x100000001B3ull;
  SimRandom random(stream);
  for (Wave& w : waves_) {
    // Waves of random direction with a wave number k near 1.6 / L have a correlation J0(k r) that
    // falls to about 1/e at r = L, the distance asked for; no wave is so long that it would tilt
    // the whole area like a slope.
    const double direction = random.Uniform(0, 2 * std::numbers::pi);
    const double k = random.Uniform(1.2, 2.0) / placement.shadowingMetres;
    w = {k * std::cos(direction), k * std::sin(direction), random.Uniform(0, 2 * std::numbers::pi)};
  }
}

void PathLossField::Offset(double latitudeDeg, double longitudeDeg, double& east, double& north) const {
  east = (longitudeDeg - placement_.longitudeDeg) * metresPerDegreeLongitude_;
  north = (latitudeDeg - placement_.latitudeDeg) * METRES_PER_DEGREE_LATITUDE;
}

double PathLossField::ShadowingAt(double east, double north) const {
  if (placement_.shadowingDb <= 0) return 0.0;
  double sum = 0;
  for (const Wave& w : waves_) sum += std::cos(w.kx * east + w.ky * north + w.phase);
  // Each cosine has a variance of 1/2: the sum of WAVES of them, so scaled, has the spread asked for.
  return placement_.shadowingDb * sum * std::sqrt(2.0 / WAVES);
}

double PathLossField::LevelAt(double latitudeDeg, double longitudeDeg, double at1mDbm) const {
  double east = 0, north = 0;
  Offset(latitudeDeg, longitudeDeg, east, north);
  const double distance = std::max(std::hypot(east, north), NEAREST_METRES);
  return at1mDbm - 10.0 * placement_.pathLossExponent * std::log10(distance) + ShadowingAt(east, north);
}

}  // namespace boardsim
