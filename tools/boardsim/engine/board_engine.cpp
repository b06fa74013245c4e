#include "boardsim/engine/board_engine.h"

#include <algorithm>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "air/phy_rates.h"
#include "boardkit/messages/air_messages.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/messages/channel_messages.h"
#include "boardkit/messages/gps_record_message.h"
#include "boardkit/messages/rate_counter_message.h"
#include "boardkit/messages/sweep_messages.h"
#include "boardsim/scene/gps_track.h"

namespace boardsim {
namespace {

constexpr double COUNTER_NOISE = 0.08;

boardkit::SimMillis PeriodOf(double seconds) { return seconds > 0 ? boardkit::FromSeconds(seconds) : 0; }

// The bands the virtual board tunes with the extension on: it hears a scene's 2.4 and 5 GHz.
constexpr std::uint8_t AIR_BANDS = boardlink::BandBit(air::Band::GHz2_4) | boardlink::BandBit(air::Band::GHz5);

std::optional<boardkit::AirSupport> AirSupportOf(const Scenario& scenario) {
  if (!scenario.airExtension) return std::nullopt;
  return boardkit::AirSupport{boardlink::AIR_EXTENSION_VERSION, AIR_BANDS};
}

constexpr std::size_t PLCP_SIGNAL = 0;
constexpr std::size_t FRAME_CONTROL = 4;  // after the PLCP header
constexpr std::uint8_t FRAME_TYPE_DATA = 2;

air::Phy Ofdm(std::uint32_t rate100kbps) {
  air::Phy phy;
  phy.phyClass = air::PhyClass::Ofdm;
  phy.rate100kbps = rate100kbps;
  return phy;
}

// How a frame heard on 5 GHz was sent: management and control frames at OFDM's basic 6 Mbit/s,
// data at a fast scheme of the network's standard and width with one stream.
air::Phy FiveGhzPhy(const AccessPoint& ap, const boardkit::Bytes& frame) {
  const bool data = frame.size() > FRAME_CONTROL && ((frame[FRAME_CONTROL] >> 2) & 3) == FRAME_TYPE_DATA;
  if (!data || ap.standard < model::WifiStandard::N) return Ofdm(data ? 540 : 60);
  air::Phy phy;
  phy.width = ap.width;
  phy.mcs = 7;
  switch (ap.standard) {
    case model::WifiStandard::N:
      phy.phyClass = air::PhyClass::Ht;
      phy.rate100kbps = air::HtRate(phy.mcs, phy.width, phy.guard).value_or(0);
      break;
    case model::WifiStandard::Ac:
      phy.phyClass = air::PhyClass::Vht;
      phy.rate100kbps = air::VhtRate(phy.mcs, 1, phy.width, phy.guard).value_or(0);
      break;
    default:
      phy.phyClass = air::PhyClass::He;
      phy.mcs = 9;
      phy.rate100kbps = air::HeRate(phy.mcs, 1, phy.width, phy.guard).value_or(0);
      break;
  }
  return phy;
}

}  // namespace

BoardEngine::BoardEngine(const Scenario& scenario, EngineSettings settings, ReplaySettings replay)
    : scene_(scenario, settings.seed),
      random_(settings.seed),
      traffic_(scene_, random_),
      spectrum_(scene_, random_),
      settings_(settings),
      replay_(std::move(replay)),
      commands_(scenario.firmwareVersion, scenario.serialNumber, AirSupportOf(scenario)) {
  for (int channel = air::FIRST_CHANNEL; channel <= air::LAST_CHANNEL; ++channel) airHops_.push_back(channel);
  std::set<int> fiveGhz;
  for (const AccessPoint& ap : scenario.accessPoints)
    if (!air::IsChannel(ap.channel)) fiveGhz.insert(ap.channel);
  airHops_.insert(airHops_.end(), fiveGhz.begin(), fiveGhz.end());
  if (scenario.gps && !scenario.gps->startNow) settings_.unixStartSeconds = UnixSecondsOf(scenario.gps->start);
  gps_ = {0, scenario.gps ? boardkit::GPS_PERIOD_MS : 0};
  unusedType_ = {PeriodOf(scenario.lineNoise.unusedTypeEveryS), PeriodOf(scenario.lineNoise.unusedTypeEveryS)};
  badChecksum_ = {PeriodOf(scenario.lineNoise.badChecksumEveryS), PeriodOf(scenario.lineNoise.badChecksumEveryS)};
}

bool BoardEngine::Hopping() const {
  return !Replaying() && boardkit::IsHoppingMode(commands_.Mode());
}

void BoardEngine::OnHostMessage(const boardkit::HostMessage& message, boardkit::SimMillis now) {
  if (Replaying() && !replayStarted_) {
    replayStarted_ = true;
    replayStart_ = now;
  }
  switch (commands_.OnHostMessage(message, answers_)) {
    case boardkit::HostCommand::Other:
    case boardkit::HostCommand::HandshakeDone:
    case boardkit::HostCommand::AirEnabled:
      return;
    case boardkit::HostCommand::SetMode:
      EnterMode(commands_.Mode(), now);
      return;
    case boardkit::HostCommand::SetChannel:
      announced_.clear();
      // While hopping the channel waits for the next dwelling mode; otherwise the board tunes at
      // once and says so, which completes the host's channel change.
      if (!Hopping() && !Replaying()) answers_.push_back(ChannelReport(Channel(), false));
      return;
  }
}

void BoardEngine::EnterMode(air::BoardMode mode, boardkit::SimMillis now) {
  announced_.clear();
  schedule_ = boardkit::ModeSchedule::For(mode, now);
  hopChannel_ = commands_.AirOn() ? airHops_.back() : air::LAST_CHANNEL;  // so that the first hop lands on channel 1
  const bool dwelling = mode == air::MODE_ONE_CHANNEL || mode == air::MODE_CHANNEL_SPECTRUM;
  if (dwelling && !Replaying()) answers_.push_back(ChannelReport(Channel(), false));
}

boardkit::BoardMessage BoardEngine::ChannelReport(int channel, bool hopping) const {
  if (commands_.AirOn()) {
    if (auto report = boardkit::BuildAirChannelReport(air::CentreMhz(SceneChannel(channel)))) return std::move(*report);
  }
  return boardkit::BuildChannelReport(static_cast<std::uint8_t>(channel), hopping);
}

boardkit::BoardMessage BoardEngine::CaptureMessage(boardkit::BoardMessageType type, const HeardFrame& f, int channel,
                                                   bool hopping) const {
  if (!commands_.AirOn()) return boardkit::MakeMessage(type, boardkit::BuildCapturePayload(f.header, f.frame));
  const air::Channel heardOn = SceneChannel(channel);
  air::Phy phy;
  boardkit::Bytes frame = f.frame;
  if (heardOn.band == air::Band::GHz2_4) {
    phy.rate100kbps = frame.empty() ? 0 : frame[PLCP_SIGNAL];  // the 802.11b SIGNAL is the rate itself
  } else {
    phy = FiveGhzPhy(*f.from->accessPoint, frame);
    if (!frame.empty()) frame[PLCP_SIGNAL] = 0;  // no 802.11b rate to name
  }
  if (auto message = boardkit::BuildAirCapture(air::CentreMhz(heardOn), phy, hopping, f.header, frame)) return std::move(*message);
  return boardkit::MakeMessage(type, boardkit::BuildCapturePayload(f.header, f.frame));
}

int BoardEngine::NextHop(int channel) const {
  if (!commands_.AirOn()) return boardkit::NextHopChannel(channel);
  const auto at = std::find(airHops_.begin(), airHops_.end(), channel);
  return at == airHops_.end() || at + 1 == airHops_.end() ? airHops_.front() : *(at + 1);
}

void BoardEngine::Emit(boardkit::BoardMessage message, std::vector<boardkit::BoardMessage>& out) {
  if (corruptNext_) {
    message.corruptChecksum = true;
    corruptNext_ = false;
  }
  out.push_back(std::move(message));
}

void BoardEngine::Advance(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  // Answers first: the host waits for them, and they are never the ones the line garbles.
  for (boardkit::BoardMessage& m : answers_) out.push_back(std::move(m));
  answers_.clear();

  if (scene_.ApplyEvents(now)) {
    out.push_back(boardkit::BuildLowBatteryMessage(NoisyCounters(Hopping() ? hopChannel_ : Channel(), now)));
  }
  line_.Accrue(now);
  LineNoise(now, out);

  if (gps_.Due(now)) Emit(boardkit::BuildGpsRecordMessage(GpsFixAt(*scene_.GetScenario().gps, settings_.unixStartSeconds, now)), out);
  if (schedule_.request.Due(now)) Emit(boardkit::BuildCommandRequest(Mode()), out);
  if (schedule_.report.Due(now) && !Replaying()) Emit(ChannelReport(Channel(), false), out);

  if (Replaying()) {
    SendReplay(now, out);
  } else {
    if (schedule_.dwell.Due(now)) DwellTick(now, out);
    if (schedule_.hop.Due(now)) {
      if (Mode() == air::MODE_UTILIZATION) UtilizationHop(now, out);
      else Hop(now, out);
    }
  }
  if (schedule_.sweep.Due(now)) {
    if (Mode() == air::MODE_BAND_SPECTRUM) Emit(boardkit::BuildBandSweepMessage(spectrum_.Band(now)), out);
    // The channel sweep is of a 2.4 GHz channel; the board has none of the others.
    if (Mode() == air::MODE_CHANNEL_SPECTRUM && air::IsChannel(Channel())) {
      Emit(boardkit::BuildChannelSweepMessage(static_cast<std::uint8_t>(Channel()), spectrum_.Channel(Channel(), now)), out);
    }
  }
}

void BoardEngine::DwellTick(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  SendCaptures(traffic_.Heard(Channel(), now - boardkit::DWELL_TICK_MS, boardkit::DWELL_TICK_MS), false, out);
}

void BoardEngine::Hop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  hopChannel_ = NextHop(hopChannel_);
  announced_.clear();
  Emit(ChannelReport(hopChannel_, true), out);
  SendCaptures(traffic_.Heard(hopChannel_, now, boardkit::SCAN_DWELL_MS), true, out);
}

// The rate counters are of the four 802.11b rates: this hop stays on 2.4 GHz.
void BoardEngine::UtilizationHop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  hopChannel_ = boardkit::NextHopChannel(air::IsChannel(hopChannel_) ? hopChannel_ : air::LAST_CHANNEL);
  Emit(ChannelReport(hopChannel_, true), out);
  Emit(boardkit::BuildRateCounterMessage(NoisyCounters(hopChannel_, now)), out);
}

boardkit::RateCounters BoardEngine::NoisyCounters(int channel, boardkit::SimMillis now) {
  boardkit::RateCounters counters = scene_.ExpectedRateCounters(channel, now);
  for (std::uint32_t& c : counters) {
    c = static_cast<std::uint32_t>(std::max(0.0, c * (1.0 + random_.Gaussian(COUNTER_NOISE))));
  }
  return counters;
}

void BoardEngine::SendCaptures(std::vector<HeardFrame> frames, bool hopping, std::vector<boardkit::BoardMessage>& out) {
  const int channel = hopping ? hopChannel_ : Channel();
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
      boardkit::BoardMessage message = CaptureMessage(boardkit::BoardMessageType::ScanBeaconCapture, f, channel, hopping);
      line_.Charge(message.payload.size());  // always sent, paid for all the same
      Emit(std::move(message), out);
    }
  }
  for (const HeardFrame& f : frames) {
    boardkit::BoardMessageType type = hopping ? boardkit::BoardMessageType::ScanCapture : boardkit::BoardMessageType::Capture;
    // The first beacon of a network since the board came to this channel is reported as such.
    const bool firstBeacon = f.beacon && !announced_.count(f.from->radio->mac);
    if (firstBeacon) type = hopping ? boardkit::BoardMessageType::ScanBeaconCapture : boardkit::BoardMessageType::BeaconCapture;
    boardkit::BoardMessage message = CaptureMessage(type, f, channel, hopping);
    if (!line_.Spend(message.payload.size())) continue;  // the line is full: this frame is lost
    if (firstBeacon) announced_.insert(f.from->radio->mac);
    Emit(std::move(message), out);
  }
}

void BoardEngine::SendReplay(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  if (!replayStarted_) return;
  while (replayNext_ < replay_.frames.size()) {
    const ReplayFrame& f = replay_.frames[replayNext_];
    if (!replay_.fast && replayStart_ + f.at > now) return;
    if (line_.Spent()) return;  // replayed frames wait for the line rather than being lost
    if (f.header.channel != replayChannel_) {
      replayChannel_ = f.header.channel;
      Emit(boardkit::BuildChannelReport(static_cast<std::uint8_t>(replayChannel_), false), out);
    }
    boardkit::Bytes payload = boardkit::BuildCapturePayload(f.header, f.frame);
    line_.Charge(payload.size());
    Emit(boardkit::MakeMessage(boardkit::BoardMessageType::Capture, std::move(payload)), out);
    ++replayNext_;
    if (replayNext_ == replay_.frames.size() && replay_.loop) {
      replayNext_ = 0;
      replayStart_ = now + 1000;  // a breath between rounds
    }
  }
}

void BoardEngine::LineNoise(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  if (unusedType_.Due(now)) {
    const std::uint8_t type = boardkit::UNUSED_BOARD_MESSAGE_TYPES[random_.Below(std::size(boardkit::UNUSED_BOARD_MESSAGE_TYPES))];
    boardkit::Bytes payload;
    for (std::uint32_t n = 1 + random_.Below(8); n > 0; --n) payload.push_back(random_.Byte());
    // Once the extension is on, its types are no longer unused: the noise leaves them out.
    const bool airType = type >= boardlink::BOARD_AIR_ENABLED && type <= boardlink::BOARD_AIR_CHANNEL;
    if (!(commands_.AirOn() && airType)) out.push_back(boardkit::BoardMessage{type, std::move(payload), false});
  }
  if (badChecksum_.Due(now)) corruptNext_ = true;
}

}  // namespace boardsim
