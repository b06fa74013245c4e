#include "engine/board_engine.h"

#include <algorithm>

#include "messages/capture_message.h"
#include "messages/channel_messages.h"
#include "messages/gps_record_message.h"
#include "messages/identity_messages.h"
#include "messages/rate_counter_message.h"
#include "messages/sweep_messages.h"
#include "scene/gps_track.h"

namespace boardsim {
namespace {

constexpr SimMillis DWELL_TICK_MS = 100;
constexpr SimMillis SCAN_DWELL_MS = 300;
constexpr SimMillis UTILIZATION_DWELL_MS = 200;
constexpr SimMillis REPORT_PERIOD_MS = 1000;
constexpr SimMillis REQUEST_PERIOD_MS = 500;
constexpr SimMillis BAND_SWEEP_PERIOD_MS = 250;  // a 547-byte sweep four times a second: 57 % of the line
constexpr SimMillis CHANNEL_SWEEP_PERIOD_MS = 200;
constexpr SimMillis GPS_PERIOD_MS = 1000;
// Captures may take most of the line; reports, requests and GPS records need the rest.
constexpr double CAPTURE_SHARE_OF_LINE = 0.85;
constexpr double MAX_LINE_CREDIT = 1500.0;
constexpr std::size_t FRAMING_BYTES = 6;  // start, end, type and checksum
constexpr double COUNTER_NOISE = 0.08;

SimMillis PeriodOf(double seconds) { return seconds > 0 ? FromSeconds(seconds) : 0; }

}  // namespace

bool BoardEngine::Timer::Due(SimMillis now) {
  if (period <= 0 || now < next) return false;
  next += period;
  if (next <= now) next = now + period;
  return true;
}

BoardEngine::BoardEngine(const Scenario& scenario, EngineSettings settings, ReplaySettings replay)
    : scene_(scenario),
      random_(settings.seed),
      traffic_(scene_, random_),
      spectrum_(scene_, random_),
      settings_(settings),
      replay_(std::move(replay)) {
  if (scenario.gps && !scenario.gps->startNow) settings_.unixStartSeconds = UnixSecondsOf(scenario.gps->start);
  gps_ = {0, scenario.gps ? GPS_PERIOD_MS : 0};
  unusedType_ = {PeriodOf(scenario.lineNoise.unusedTypeEveryS), PeriodOf(scenario.lineNoise.unusedTypeEveryS)};
  badChecksum_ = {PeriodOf(scenario.lineNoise.badChecksumEveryS), PeriodOf(scenario.lineNoise.badChecksumEveryS)};
}

bool BoardEngine::Hopping() const {
  return !Replaying() && (mode_ == BoardMode::ScanAll || mode_ == BoardMode::Usage || mode_ == BoardMode::Utilization);
}

void BoardEngine::OnHostMessage(const HostMessage& message, SimMillis now) {
  if (Replaying() && !replayStarted_) {
    replayStarted_ = true;
    replayStart_ = now;
  }
  switch (static_cast<HostMessageType>(message.type)) {
    case HostMessageType::RequestFirmware:
      answers_.push_back(BuildFirmwareVersionMessage(scene_.GetScenario().firmwareVersion));
      return;
    case HostMessageType::RequestSerial:
      answers_.push_back(BuildSerialNumberMessage(scene_.GetScenario().serialNumber));
      return;
    case HostMessageType::HandshakeDone:
      handshakeDone_ = true;
      return;
    case HostMessageType::SetMode:
      if (!message.data.empty() && IsKnownMode(message.data[0])) EnterMode(static_cast<BoardMode>(message.data[0]), now);
      return;
    case HostMessageType::SetChannel:
      if (message.data.empty() || !IsChannel(message.data[0])) return;
      channel_ = message.data[0];
      announced_.clear();
      // While hopping the channel waits for the next dwelling mode; otherwise the board tunes at
      // once and says so, which completes the host's channel change.
      if (!Hopping() && !Replaying()) answers_.push_back(BuildChannelReport(static_cast<std::uint8_t>(channel_), false));
      return;
  }
  // Anything else: the caller logs it; the board does nothing.
}

void BoardEngine::EnterMode(BoardMode mode, SimMillis now) {
  mode_ = mode;
  announced_.clear();
  dwell_ = {now, 0};
  hop_ = {now, 0};
  report_ = {now + REPORT_PERIOD_MS, 0};
  request_ = {now, 0};
  sweep_ = {now, 0};
  hopChannel_ = LAST_CHANNEL;  // so that the first hop lands on channel 1
  switch (mode) {
    case BoardMode::Idle:
      break;
    case BoardMode::OneChannel:
      dwell_.period = DWELL_TICK_MS;
      report_.period = REPORT_PERIOD_MS;
      request_.period = REQUEST_PERIOD_MS;
      if (!Replaying()) answers_.push_back(BuildChannelReport(static_cast<std::uint8_t>(channel_), false));
      break;
    case BoardMode::ChannelSpectrum:
      sweep_.period = CHANNEL_SWEEP_PERIOD_MS;
      report_.period = REPORT_PERIOD_MS;
      request_.period = REQUEST_PERIOD_MS;
      if (!Replaying()) answers_.push_back(BuildChannelReport(static_cast<std::uint8_t>(channel_), false));
      break;
    case BoardMode::ScanAll:
    case BoardMode::Usage:
      hop_.period = SCAN_DWELL_MS;
      break;
    case BoardMode::Utilization:
      hop_.period = UTILIZATION_DWELL_MS;
      break;
    case BoardMode::BandSpectrum:
      sweep_.period = BAND_SWEEP_PERIOD_MS;
      break;
  }
}

void BoardEngine::Emit(BoardMessage message, std::vector<BoardMessage>& out) {
  if (corruptNext_) {
    message.corruptChecksum = true;
    corruptNext_ = false;
  }
  out.push_back(std::move(message));
}

void BoardEngine::AccrueLineCredit(SimMillis now) {
  if (now <= creditTime_) return;
  lineCredit_ += LINE_BYTES_PER_SECOND * CAPTURE_SHARE_OF_LINE * ToSeconds(now - creditTime_);
  lineCredit_ = std::min(lineCredit_, MAX_LINE_CREDIT);
  creditTime_ = now;
}

bool BoardEngine::SpendLineCredit(std::size_t payloadBytes) {
  // A frame may overdraw the budget once, so that a long frame is not starved by short ones.
  if (lineCredit_ <= 0) return false;
  lineCredit_ -= static_cast<double>(payloadBytes + FRAMING_BYTES);
  return true;
}

void BoardEngine::Advance(SimMillis now, std::vector<BoardMessage>& out) {
  // Answers first: the host waits for them, and they are never the ones the line garbles.
  for (BoardMessage& m : answers_) out.push_back(std::move(m));
  answers_.clear();

  if (scene_.ApplyEvents(now)) {
    out.push_back(BuildLowBatteryMessage(NoisyCounters(Hopping() ? hopChannel_ : channel_, now)));
  }
  AccrueLineCredit(now);
  LineNoise(now, out);

  if (gps_.Due(now)) Emit(BuildGpsRecordMessage(GpsFixAt(*scene_.GetScenario().gps, settings_.unixStartSeconds, now)), out);
  if (request_.Due(now)) Emit(BuildCommandRequest(mode_), out);
  if (report_.Due(now) && !Replaying()) Emit(BuildChannelReport(static_cast<std::uint8_t>(channel_), false), out);

  if (Replaying()) {
    SendReplay(now, out);
  } else {
    if (dwell_.Due(now)) DwellTick(now, out);
    if (hop_.Due(now)) {
      if (mode_ == BoardMode::Utilization) UtilizationHop(now, out);
      else Hop(now, out);
    }
  }
  if (sweep_.Due(now)) {
    if (mode_ == BoardMode::BandSpectrum) Emit(BuildBandSweepMessage(spectrum_.Band(now)), out);
    if (mode_ == BoardMode::ChannelSpectrum) {
      Emit(BuildChannelSweepMessage(static_cast<std::uint8_t>(channel_), spectrum_.Channel(channel_, now)), out);
    }
  }
}

void BoardEngine::DwellTick(SimMillis now, std::vector<BoardMessage>& out) {
  SendCaptures(traffic_.Heard(channel_, now - DWELL_TICK_MS, DWELL_TICK_MS), false, out);
}

void BoardEngine::Hop(SimMillis now, std::vector<BoardMessage>& out) {
  hopChannel_ = hopChannel_ >= LAST_CHANNEL ? FIRST_CHANNEL : hopChannel_ + 1;
  announced_.clear();
  Emit(BuildChannelReport(static_cast<std::uint8_t>(hopChannel_), true), out);
  SendCaptures(traffic_.Heard(hopChannel_, now, SCAN_DWELL_MS), true, out);
}

void BoardEngine::UtilizationHop(SimMillis now, std::vector<BoardMessage>& out) {
  hopChannel_ = hopChannel_ >= LAST_CHANNEL ? FIRST_CHANNEL : hopChannel_ + 1;
  Emit(BuildChannelReport(static_cast<std::uint8_t>(hopChannel_), true), out);
  Emit(BuildRateCounterMessage(NoisyCounters(hopChannel_, now)), out);
}

RateCounters BoardEngine::NoisyCounters(int channel, SimMillis now) {
  RateCounters counters = scene_.ExpectedRateCounters(channel, now);
  for (std::uint32_t& c : counters) {
    c = static_cast<std::uint32_t>(std::max(0.0, c * (1.0 + random_.Gaussian(COUNTER_NOISE))));
  }
  return counters;
}

void BoardEngine::SendCaptures(std::vector<HeardFrame> frames, bool hopping, std::vector<BoardMessage>& out) {
  if (hopping) {
    // After a hop the board first passes on one beacon of every network it heard, then the
    // traffic. The host counts traffic only after a beacon that names the channel it is tuned
    // to, so the neighbouring channels' beacons go first and the channel's own ones last.
    std::vector<HeardFrame> first;
    std::vector<HeardFrame> rest;
    std::set<const Transmitter*> seen;
    for (HeardFrame& f : frames) {
      if (f.beacon && seen.insert(f.from).second) first.push_back(std::move(f));
      else rest.push_back(std::move(f));
    }
    frames = std::move(rest);
    std::stable_partition(first.begin(), first.end(), [&](const HeardFrame& f) { return f.from->channel != hopChannel_; });
    for (HeardFrame& f : first) {
      announced_.insert(f.from->radio->mac);
      Bytes payload = BuildCapturePayload(f.header, f.frame);
      lineCredit_ -= static_cast<double>(payload.size() + FRAMING_BYTES);  // always sent, paid for all the same
      Emit(MakeMessage(BoardMessageType::ScanBeaconCapture, std::move(payload)), out);
    }
  }
  for (const HeardFrame& f : frames) {
    Bytes payload = BuildCapturePayload(f.header, f.frame);
    if (!SpendLineCredit(payload.size())) continue;  // the line is full: this frame is lost
    BoardMessageType type = hopping ? BoardMessageType::ScanCapture : BoardMessageType::Capture;
    // The first beacon of a network since the board came to this channel is reported as such.
    if (f.beacon && announced_.insert(f.from->radio->mac).second) {
      type = hopping ? BoardMessageType::ScanBeaconCapture : BoardMessageType::BeaconCapture;
    }
    Emit(MakeMessage(type, std::move(payload)), out);
  }
}

void BoardEngine::SendReplay(SimMillis now, std::vector<BoardMessage>& out) {
  if (!replayStarted_) return;
  while (replayNext_ < replay_.frames.size()) {
    const ReplayFrame& f = replay_.frames[replayNext_];
    if (!replay_.fast && replayStart_ + f.at > now) return;
    if (lineCredit_ <= 0) return;  // replayed frames wait for the line rather than being lost
    if (f.header.channel != replayChannel_) {
      replayChannel_ = f.header.channel;
      Emit(BuildChannelReport(static_cast<std::uint8_t>(replayChannel_), false), out);
    }
    Bytes payload = BuildCapturePayload(f.header, f.frame);
    lineCredit_ -= static_cast<double>(payload.size() + FRAMING_BYTES);
    Emit(MakeMessage(BoardMessageType::Capture, std::move(payload)), out);
    ++replayNext_;
    if (replayNext_ == replay_.frames.size() && replay_.loop) {
      replayNext_ = 0;
      replayStart_ = now + 1000;  // a breath between rounds
    }
  }
}

void BoardEngine::LineNoise(SimMillis now, std::vector<BoardMessage>& out) {
  if (unusedType_.Due(now)) {
    const std::uint8_t type = UNUSED_BOARD_MESSAGE_TYPES[random_.Below(std::size(UNUSED_BOARD_MESSAGE_TYPES))];
    Bytes payload;
    for (std::uint32_t n = 1 + random_.Below(8); n > 0; --n) payload.push_back(random_.Byte());
    out.push_back(BoardMessage{type, std::move(payload), false});
  }
  if (badChecksum_.Due(now)) corruptNext_ = true;
}

}  // namespace boardsim
