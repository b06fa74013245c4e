/*
 * Keeps the list of transmitters and answers how each is heard at a given time and channel. The
 * constructor copies the scenario, links the transmitters to its records, builds the fields of
 * placed access points and works out who starts on the air. ApplyEvents is the one method that
 * changes this state afterwards, so it has to run before questions about a later moment.
 * HeardLevel joins the on-air test, the channel loss and the level, and ExpectedRateCounters
 * builds on it.
 */
#include "boardsim/scene/radio_scene.h"

#include "air/channel_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "boardsim/scene/gps_track.h"

namespace boardsim {
namespace {

constexpr double TIME_UNIT_S = 1.024e-3;     // one 802.11 time unit
constexpr double BEACON_BYTES = 80.0;        // a typical beacon MPDU of this scene
constexpr double COUNTER_WINDOW_S = 0.1;     // the board counts bytes over 100 ms
constexpr double COUNTER_SCALE = 10.0;       // and reports ten times the count

// From 0 to 6.27, just under a full turn in radians, and the same for an address each time; the
// sum is unsigned, so its overflow wraps harmlessly.
double PhaseOf(const MacAddress& mac) {
  unsigned sum = 0;
  for (std::uint8_t b : mac) sum = sum * 31 + b;
  return static_cast<double>(sum % 628) / 100.0;
}

}  // namespace

// At the default interval of 100 units: 80 / 0.1024 = 781.25 bytes per second.
double BeaconBytesPerSecond(const AccessPoint& ap) { return BEACON_BYTES / (ap.beaconIntervalTu * TIME_UNIT_S); }

RadioScene::RadioScene(const Scenario& scenario, std::uint64_t seed) : scenario_(scenario) {
  for (const AccessPoint& ap : scenario_.accessPoints) {
    Transmitter t{&ap, &ap, nullptr, ap.channel, PhaseOf(ap.mac)};
    // A placed access point is heard by where the board is; without a track it is nowhere.
    if (ap.position && scenario_.gps && !scenario_.gps->points.empty()) {
      // An index rather than a pointer, because fields_ moves its elements as it grows.
      t.field = static_cast<int>(fields_.size());
      fields_.emplace_back(*ap.position, ap.mac, seed);
      const TrackPoint& start = scenario_.gps->points.front();
      // Works the model backwards: LevelAt with levelDbm as the 1 m level shows the loss to the
      // start, which is then added on. At 10 m with exponent 2.5 and no shadowing, -60 comes back
      // as -85, so the level at 1 m is -35. The field must already be in fields_.
      t.at1mDbm = ap.position->levelAt1mDbm
                      ? *ap.position->levelAt1mDbm
                      : ap.levelDbm + (ap.levelDbm - fields_.back().LevelAt(start.latitudeDeg, start.longitudeDeg, ap.levelDbm));
    }
    transmitters_.push_back(t);
  }
  for (const Station& sta : scenario_.stations) {
    auto ap = std::find_if(scenario_.accessPoints.begin(), scenario_.accessPoints.end(),
                           [&](const AccessPoint& a) { return a.mac == sta.accessPoint; });
    if (ap == scenario_.accessPoints.end()) continue;  // the loader rejects such a station
    transmitters_.push_back(Transmitter{&sta, &*ap, &sta, ap->channel, PhaseOf(sta.mac)});
  }
  events_ = scenario_.events;
  // Stable, so events at the same time apply in the order the scenario lists them.
  std::stable_sort(events_.begin(), events_.end(), [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atS < b.atS; });
  // A transmitter that is to appear later is off the air until then.
  onAir_.assign(transmitters_.size(), true);
  for (std::size_t i = 0; i < transmitters_.size(); ++i) {
    for (const ScenarioEvent& ev : events_) {
      if (ev.mac != transmitters_[i].radio->mac || ev.kind == EventKind::LowBattery) continue;
      onAir_[i] = ev.kind != EventKind::Appear;  // the first event of it decides how it starts
      break;
    }
  }
}

bool RadioScene::ApplyEvents(boardkit::SimMillis now) {
  bool lowBattery = false;
  // nextEvent_ only moves forward, so each event applies once and an earlier `now` undoes nothing.
  // Several low-battery events due in one call give a single true.
  while (nextEvent_ < events_.size() && boardkit::FromSeconds(events_[nextEvent_].atS) <= now) {
    const ScenarioEvent& ev = events_[nextEvent_++];
    if (ev.kind == EventKind::LowBattery) {
      lowBattery = true;
      continue;
    }
    for (std::size_t i = 0; i < transmitters_.size(); ++i) {
      if (transmitters_[i].radio->mac == ev.mac) onAir_[i] = ev.kind == EventKind::Appear;
    }
  }
  return lowBattery;
}

bool RadioScene::IsOnAir(const Transmitter& t) const {
  // The index comes from the address of t, so t must be an element of transmitters_ itself, not a
  // copy.
  const auto i = static_cast<std::size_t>(&t - transmitters_.data());
  if (i >= onAir_.size() || !onAir_[i]) return false;
  if (t.IsAccessPoint()) return true;
  // A station whose access point is gone has nobody to talk to.
  for (std::size_t k = 0; k < transmitters_.size(); ++k) {
    if (transmitters_[k].IsAccessPoint() && transmitters_[k].accessPoint == t.accessPoint) return onAir_[k];
  }
  return false;
}

double RadioScene::LevelAt(const Transmitter& t, boardkit::SimMillis now) const {
  const Drift& d = t.radio->drift;
  double level = t.radio->levelDbm;
  if (t.field >= 0) {
    // Only the position is used, so the start time can be 0.
    const boardkit::GpsFix at = GpsFixAt(*scenario_.gps, 0, now);
    level = fields_[static_cast<std::size_t>(t.field)].LevelAt(at.latitudeDeg, at.longitudeDeg, t.at1mDbm);
  }
  return level + d.depthDb * std::sin(2.0 * std::numbers::pi * boardkit::ToSeconds(now) / d.periodS + t.phase);
}

std::optional<double> RadioScene::AdjacentLossDb(int ownChannel, int channel) {
  // By distance in MHz, not in channel numbers: channel 14 sits 12 MHz above 13, so only 12 and
  // 13 hear it, and weakly.
  const double apart = std::abs(air::ChannelCentreMhz(ownChannel) - air::ChannelCentreMhz(channel));
  // With centres 5 MHz apart, channel 6 is heard in full on 6, at -10 dB on 5 and 7, at -24 dB on
  // 4 and 8, and not on 3 or 9.
  if (apart < 1.0) return 0.0;
  if (apart <= 5.0) return -10.0;
  if (apart <= 12.0) return -24.0;
  return std::nullopt;
}

double RadioScene::DecodeShare(int ownChannel, int channel) {
  const std::optional<double> loss = AdjacentLossDb(ownChannel, channel);
  if (!loss) return 0.0;
  if (*loss == 0.0) return 1.0;
  return *loss > -20.0 ? 0.5 : 0.15;
}

std::optional<double> RadioScene::HeardLevel(const Transmitter& t, int channel, boardkit::SimMillis now) const {
  if (!IsOnAir(t)) return std::nullopt;
  const std::optional<double> loss = AdjacentLossDb(t.channel, channel);
  if (!loss) return std::nullopt;
  const double level = LevelAt(t, now) + *loss;
  // The loss counts too: -75 dBm two channels away arrives at -99 and is not heard.
  if (level < BOARD_SENSITIVITY_DBM) return std::nullopt;
  return level;
}

boardkit::RateCounters RadioScene::ExpectedRateCounters(int channel, boardkit::SimMillis now) const {
  std::array<double, 4> bytesPerSecond{};
  for (const Transmitter& t : transmitters_) {
    if (!HeardLevel(t, channel, now)) continue;
    const Radio& r = *t.radio;
    const double decoded = DecodeShare(t.channel, channel);
    double share = 0;
    for (double w : r.rates) share += w;
    for (std::size_t i = 0; i < bytesPerSecond.size(); ++i) {
      // Dividing by the sum makes the rates mere weights, which need not add up to 1; the sum must
      // be above 0, as ReadRadio demands.
      bytesPerSecond[i] += decoded * r.dataFramesPerSecond * r.dataFrameBytes * r.rates[i] / share;
    }
    if (t.IsAccessPoint()) bytesPerSecond[0] += decoded * BeaconBytesPerSecond(*t.accessPoint);
  }
  boardkit::RateCounters counters{};
  for (std::size_t i = 0; i < counters.size(); ++i) {
    // The window and the scale cancel out, so a counter equals bytes per second: an access point
    // with default traffic gives 125 + 781.25 at 1 Mbit/s, rounded to 906.
    counters[i] = static_cast<std::uint32_t>(std::lround(bytesPerSecond[i] * COUNTER_WINDOW_S * COUNTER_SCALE));
  }
  return counters;
}

}  // namespace boardsim
