// The scene as it stands at a moment: which transmitters are on the air, how strongly the board
// hears each of them on a channel, and how busy each channel is.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "boardkit/behaviour/sim_time.h"
#include "boardkit/messages/rate_counter_message.h"
#include "boardsim/scene/path_loss_field.h"
#include "boardsim/scene/scenario.h"

namespace boardsim {

// Frames weaker than this at the board are not decoded; they still add to the spectra.
constexpr double BOARD_SENSITIVITY_DBM = -94.0;

// A transmitter of the scene: an access point, or a station with the access point it talks to.
struct Transmitter {
  const Radio* radio = nullptr;
  const AccessPoint* accessPoint = nullptr;  // its own record for an access point, else its peer
  const Station* station = nullptr;          // null for an access point
  int channel = 1;
  double phase = 0.0;                        // where its drift starts, from its address
  int field = -1;                            // its PathLossField, for a placed access point
  double at1mDbm = 0.0;                      // its level at 1 m, for a placed access point
  bool IsAccessPoint() const { return station == nullptr; }
};

class RadioScene {
 public:
  // `seed` draws the shadowing of placed access points (as it draws everything random of a board).
  explicit RadioScene(const Scenario& scenario, std::uint64_t seed = 1);
  RadioScene(const RadioScene&) = delete;  // its transmitters point into its own scenario
  RadioScene& operator=(const RadioScene&) = delete;

  const Scenario& GetScenario() const { return scenario_; }
  const std::vector<Transmitter>& Transmitters() const { return transmitters_; }

  // Applies the appear and leave events due by `now`. The low-battery event is the board's own
  // business: true is returned when one fell due, once for each such event.
  bool ApplyEvents(boardkit::SimMillis now);

  bool IsOnAir(const Transmitter& t) const;

  // The transmitter's level at the board at `now`, before fading: its base level, or for a placed
  // access point the level its placement gives where the GPS track has the board then; and the
  // slow drift.
  double LevelAt(const Transmitter& t, boardkit::SimMillis now) const;

  // How much weaker a transmitter sounds on `channel` than on its own: 0 dB on its channel, less
  // on the neighbours, nothing (empty) further away.
  static std::optional<double> AdjacentLossDb(int ownChannel, int channel);

  // The share of a neighbour's frames the board still decodes off their channel: all on it,
  // fewer the further away, since the filter cuts into their spectrum.
  static double DecodeShare(int ownChannel, int channel);

  // The level at which the board hears `t` while tuned to `channel`, if it can decode it there.
  std::optional<double> HeardLevel(const Transmitter& t, int channel, boardkit::SimMillis now) const;

  // Ten times the bytes per 100 ms heard at each rate while tuned to `channel`, without noise.
  boardkit::RateCounters ExpectedRateCounters(int channel, boardkit::SimMillis now) const;

 private:
  Scenario scenario_;
  std::vector<Transmitter> transmitters_;
  std::vector<bool> onAir_;          // per transmitter
  std::size_t nextEvent_ = 0;
  std::vector<ScenarioEvent> events_;  // sorted by time
  std::vector<PathLossField> fields_;  // of the placed access points
};

// Beacon and other management traffic in bytes per second of an access point, sent at 1 Mbit/s.
double BeaconBytesPerSecond(const AccessPoint& ap);

}  // namespace boardsim
