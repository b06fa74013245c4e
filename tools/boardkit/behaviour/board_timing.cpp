#include "boardkit/behaviour/board_timing.h"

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

ModeSchedule ModeSchedule::For(BoardMode mode, SimMillis now) {
  ModeSchedule s;
  s.dwell = {now, 0};
  s.hop = {now, 0};
  s.report = {now + REPORT_PERIOD_MS, 0};
  s.request = {now, 0};
  s.sweep = {now, 0};
  switch (mode) {
    case BoardMode::Idle:
      break;
    case BoardMode::OneChannel:
      s.dwell.period = DWELL_TICK_MS;
      s.report.period = REPORT_PERIOD_MS;
      s.request.period = REQUEST_PERIOD_MS;
      break;
    case BoardMode::ChannelSpectrum:
      s.sweep.period = CHANNEL_SWEEP_PERIOD_MS;
      s.report.period = REPORT_PERIOD_MS;
      s.request.period = REQUEST_PERIOD_MS;
      break;
    case BoardMode::ScanAll:
    case BoardMode::Usage:
      s.hop.period = SCAN_DWELL_MS;
      break;
    case BoardMode::Utilization:
      s.hop.period = UTILIZATION_DWELL_MS;
      break;
    case BoardMode::BandSpectrum:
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
