#include "boardkit/behaviour/board_timing.h"

#include "air/board_mode.h"

#include <algorithm>

namespace boardkit {
namespace {

constexpr double CAPTURE_SHARE_OF_LINE = 0.85;
constexpr double MAX_LINE_CREDIT = 1500.0;
constexpr std::size_t FRAMING_BYTES = 6;  // start, end, type and checksum

}  // namespace

bool BoardTimer::Due(SimMillis now) {
  if (period <= 0 || now < next) return false;
  next += period;
  if (next <= now) next = now + period;
  return true;
}

ModeSchedule ModeSchedule::For(air::BoardMode mode, SimMillis now) {
  ModeSchedule s;
  s.dwell = {now, 0};
  s.hop = {now, 0};
  s.report = {now + REPORT_PERIOD_MS, 0};
  s.request = {now, 0};
  s.sweep = {now, 0};
  switch (mode) {
    case air::MODE_IDLE:
      break;
    case air::MODE_ONE_CHANNEL:
      s.dwell.period = DWELL_TICK_MS;
      s.report.period = REPORT_PERIOD_MS;
      s.request.period = REQUEST_PERIOD_MS;
      break;
    case air::MODE_CHANNEL_SPECTRUM:
      s.sweep.period = CHANNEL_SWEEP_PERIOD_MS;
      s.report.period = REPORT_PERIOD_MS;
      s.request.period = REQUEST_PERIOD_MS;
      break;
    case air::MODE_SCAN_ALL:
    case air::MODE_USAGE:
      s.hop.period = SCAN_DWELL_MS;
      break;
    case air::MODE_UTILIZATION:
      s.hop.period = UTILIZATION_DWELL_MS;
      break;
    case air::MODE_BAND_SPECTRUM:
      s.sweep.period = BAND_SWEEP_PERIOD_MS;
      break;
  }
  return s;
}

void LineBudget::Accrue(SimMillis now) {
  if (now <= time_) return;
  credit_ += LINE_BYTES_PER_SECOND * CAPTURE_SHARE_OF_LINE * ToSeconds(now - time_);
  credit_ = std::min(credit_, MAX_LINE_CREDIT);
  time_ = now;
}

bool LineBudget::Spend(std::size_t payloadBytes) {
  if (credit_ <= 0) return false;
  Charge(payloadBytes);
  return true;
}

void LineBudget::Charge(std::size_t payloadBytes) { credit_ -= static_cast<double>(payloadBytes + FRAMING_BYTES); }

}  // namespace boardkit
