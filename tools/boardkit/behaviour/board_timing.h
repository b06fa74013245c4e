// The board's clockwork, the same whatever it hears: how often each mode sends what, the timers
// that keep those periods, and the share of the 38400-baud line its captures may take.
#pragma once

#include <cstddef>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "boardkit/behaviour/sim_time.h"
#include "boardkit/wire/message_types.h"

namespace boardkit {

// 38400 baud, 8N1: ten bit times per byte.
constexpr double LINE_BYTES_PER_SECOND = 3840.0;

constexpr SimMillis DWELL_TICK_MS = 100;         // one channel: captures are passed on in these steps
constexpr SimMillis SCAN_DWELL_MS = 300;         // scan all and usage: the time on each channel of the hop
constexpr SimMillis UTILIZATION_DWELL_MS = 200;  // utilization: the same, with rate counters
constexpr SimMillis REPORT_PERIOD_MS = 1000;     // the channel report while dwelling
constexpr SimMillis REQUEST_PERIOD_MS = 500;     // the command request while dwelling
constexpr SimMillis BAND_SWEEP_PERIOD_MS = 250;  // a 547-byte sweep four times a second: 57 % of the line
constexpr SimMillis CHANNEL_SWEEP_PERIOD_MS = 200;
constexpr SimMillis GPS_PERIOD_MS = 1000;

// True in the modes in which the board hops through the channels instead of dwelling on one.
constexpr bool IsHoppingMode(air::BoardMode mode) {
  return mode == air::MODE_SCAN_ALL || mode == air::MODE_USAGE || mode == air::MODE_UTILIZATION;
}

// The channel after `channel` on the hop through 1 to 14.
constexpr int NextHopChannel(int channel) { return channel >= air::LAST_CHANNEL ? air::FIRST_CHANNEL : channel + 1; }

struct BoardTimer {
  SimMillis next = 0;
  SimMillis period = 0;  // 0: never due
  // True when due; then schedules the next time, without a burst of catching up after a stall.
  bool Due(SimMillis now);
};

// The timers of one mode, started at the moment the host chose it.
struct ModeSchedule {
  BoardTimer dwell;    // one channel: the next batch of captures
  BoardTimer hop;      // scan modes: the next channel
  BoardTimer report;   // dwelling: the channel report
  BoardTimer request;  // dwelling: the command request
  BoardTimer sweep;    // spectrum modes: the next sweep

  static ModeSchedule For(air::BoardMode mode, SimMillis now);
};

// The line time the captures may use. Captures may take most of the line; reports, requests and
// GPS records need the rest. What finds the budget spent is dropped, as a real board drops the
// frames its line cannot carry.
class LineBudget {
 public:
  // Earns the line time between the last call and `now`.
  void Accrue(SimMillis now);
  // Takes the line time of a message with this payload; false (and nothing taken) when the budget
  // is spent. A message may overdraw it once, so a long frame is not starved by short ones.
  bool Spend(std::size_t payloadBytes);
  // Takes the line time of a message that goes whatever the budget says.
  void Charge(std::size_t payloadBytes);
  bool Spent() const { return credit_ <= 0; }

 private:
  double credit_ = 0;  // bytes of line time the captures may still use
  SimMillis time_ = 0;
};

}  // namespace boardkit
