#include "radio/board/radio_board.h"

#include <algorithm>
#include <limits>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "boardkit/dot11/plcp.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/messages/channel_messages.h"
#include "boardkit/messages/rate_counter_message.h"
#include "radio/board/announced_channel.h"

namespace radio {
namespace {

using boardkit::BoardMessageType;

constexpr std::size_t MAX_MPDU_BYTES = boardkit::CAPTURE_MAX_FRAME_BYTES - boardkit::PLCP_HEADER_BYTES;
// A frame without a measured level (a plain 802.11 capture) gets a middling one, as on the
// virtual board.
constexpr double UNKNOWN_LEVEL_DBM = -60.0;
// Rate counters are ten times the bytes heard at a rate in this time, the unit of the host's
// own per-capture sums.
constexpr SimMillis COUNTER_WINDOW_MS = 100;

// The analyzer's rate rows: 1, 2, 5.5 and 11 Mbit/s; every other rate is none of them.
int RateRow(std::uint8_t plcpSignal) {
  switch (plcpSignal) {
    case 0x0A: return 0;
    case 0x14: return 1;
    case 0x37: return 2;
    case 0x6E: return 3;
    default: return -1;
  }
}

bool PassesCaptures(BoardMode mode) {
  return mode == air::MODE_ONE_CHANNEL || mode == air::MODE_SCAN_ALL || mode == air::MODE_USAGE;
}

// "12, 13, 14": the channels of `set` from 1 to 14.
std::string ChannelList(const ChannelSet& set) {
  std::string text;
  for (int c = air::FIRST_CHANNEL; c <= air::LAST_CHANNEL; ++c) {
    if (!set[static_cast<std::size_t>(c)]) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(c);
  }
  return text;
}

}  // namespace

RadioBoard::RadioBoard(RadioSettings settings, ChannelTuner* tuner, std::function<void(const std::string&)> warn)
    : settings_(std::move(settings)),
      tuner_(tuner),
      warn_(std::move(warn)),
      commands_(settings_.firmwareVersion, settings_.serialNumber) {}

void RadioBoard::OnHostMessage(const boardkit::HostMessage& message, SimMillis now) {
  switch (commands_.OnHostMessage(message, pending_)) {
    case boardkit::HostCommand::Other:
    case boardkit::HostCommand::HandshakeDone:
      return;
    case boardkit::HostCommand::SetMode:
      EnterMode(commands_.Mode(), now);
      return;
    case boardkit::HostCommand::SetChannel:
      // While hopping the channel waits for the next dwelling mode; otherwise the board tunes at
      // once and says so, which completes the host's channel change.
      if (boardkit::IsHoppingMode(Mode())) return;
      Tune(Channel());
      Report(DwellReportChannel(), false);
      return;
  }
}

void RadioBoard::EnterMode(BoardMode mode, SimMillis now) {
  schedule_ = boardkit::ModeSchedule::For(mode, now);
  if (mode != air::MODE_IDLE) measuring_ = true;
  hopChannel_ = air::LAST_CHANNEL;  // so that the first hop lands on channel 1
  hopped_ = false;
  if (mode == air::MODE_ONE_CHANNEL || mode == air::MODE_CHANNEL_SPECTRUM) {
    Tune(Channel());
    Report(DwellReportChannel(), false);
  }
  for (int c = air::FIRST_CHANNEL; c <= air::LAST_CHANNEL; ++c) ResetAirtime(c, now);
}

// The radio is asked once, at its first tuning, which channels it may be set to; one that
// cannot say is no radio that can be tuned.
bool RadioBoard::ReadAllowedChannels(int channel) {
  allowedRead_ = true;
  sys::Result<ChannelSet> allowed = tuner_->AllowedChannels();
  if (!allowed) {
    if (warn_) warn_("cannot set " + tuner_->Name() + " to channel " + std::to_string(channel) + ": " + allowed.Reason() +
                     "; capturing on the channel it is on");
    tuner_ = nullptr;
    return false;
  }
  allowed_ = *allowed;
  allowed_.reset(0);
  ChannelSet refused;
  for (int c = air::FIRST_CHANNEL; c <= air::LAST_CHANNEL; ++c) refused[static_cast<std::size_t>(c)] = !allowed_[static_cast<std::size_t>(c)];
  if (refused.any() && warn_) {
    warn_(tuner_->Name() + ": channel" + (refused.count() > 1 ? "s " : " ") + ChannelList(refused) +
          (refused.count() > 1 ? " are" : " is") + " not allowed (by the adapter or the regulatory domain); hopping through " +
          ChannelList(allowed_));
  }
  return true;
}

void RadioBoard::Tune(int channel) {
  if (!tuner_ || radioGone_ || listening_ == channel) return;
  if (!allowedRead_ && !ReadAllowedChannels(channel)) return;
  if (!allowed_[static_cast<std::size_t>(channel)]) {
    // Asked for while dwelling: the radio stays where it is (on the first channel it may be on,
    // when it was never tuned), and the channel report says so.
    const int stay = listening_ != 0 ? listening_ : NextHop(air::LAST_CHANNEL);
    if (warn_) warn_(tuner_->Name() + ": channel " + std::to_string(channel) + " is not allowed; the radio stays on channel " +
                     std::to_string(stay));
    if (listening_ == 0) Tune(stay);
    return;
  }
  const sys::Status set = tuner_->SetChannel(channel);
  if (set) {
    listening_ = channel;
    everTuned_ = true;
    return;
  }
  // A radio that went away is brought back by its capture; nothing is held against the channel.
  if (!tuner_->Present()) return;
  allowed_.reset(static_cast<std::size_t>(channel));
  if (!everTuned_ || allowed_.none()) {
    // Never tuned at all: the radio says no to tuning, not to a channel.
    tuner_ = nullptr;  // said once; the radio stays where it is and the frames say where that is
    if (warn_) warn_(set.Reason() + "; capturing on the channel it is on");
    return;
  }
  if (warn_) warn_(set.Reason() + "; channel " + std::to_string(channel) + " is left out from now on");
}

// The channel after `channel` in the hop through 1 to 14 that the radio may be set to.
int RadioBoard::NextHop(int channel) const {
  int next = boardkit::NextHopChannel(channel);
  if (!tuner_ || !allowedRead_ || allowed_.none()) return next;
  while (!allowed_[static_cast<std::size_t>(next)]) next = boardkit::NextHopChannel(next);
  return next;
}

void RadioBoard::RadioGone() { radioGone_ = true; }

void RadioBoard::RadioBack() {
  radioGone_ = false;
  listening_ = 0;  // a new interface starts wherever its driver put it
  const BoardMode mode = Mode();
  if (mode == air::MODE_ONE_CHANNEL || mode == air::MODE_CHANNEL_SPECTRUM) {
    Tune(Channel());
    Report(DwellReportChannel(), false);
  }
}

int RadioBoard::DwellReportChannel() const {
  if (tuner_) return listening_;
  return lastArrival_ != 0 ? lastArrival_ : Channel();
}

void RadioBoard::Report(int channel, bool hopping) {
  reported_ = channel;
  pending_.push_back(boardkit::BuildChannelReport(static_cast<std::uint8_t>(channel), hopping));
}

bool RadioBoard::LineFull(SimMillis now) {
  if (settings_.unpaced) return false;
  line_.Accrue(now);
  return line_.Spent();
}

void RadioBoard::Advance(SimMillis now, std::vector<BoardMessage>& out) {
  // Answers and captures in the order they came; the host waits for the answers.
  for (BoardMessage& m : pending_) out.push_back(std::move(m));
  pending_.clear();

  if (schedule_.request.Due(now)) out.push_back(boardkit::BuildCommandRequest(Mode()));
  if (schedule_.report.Due(now)) {
    reported_ = DwellReportChannel();
    out.push_back(boardkit::BuildChannelReport(static_cast<std::uint8_t>(reported_), false));
  }
  if (schedule_.hop.Due(now)) {
    if (Mode() == air::MODE_UTILIZATION) UtilizationHop(now);
    else Hop();
  }
  for (BoardMessage& m : pending_) out.push_back(std::move(m));
  pending_.clear();
}

void RadioBoard::Hop() {
  if (tuner_ && !allowedRead_ && !ReadAllowedChannels(boardkit::NextHopChannel(hopChannel_))) return;
  hopChannel_ = NextHop(hopChannel_);
  Tune(hopChannel_);
  // A radio that stays where it is does not pretend to hop: its frames name their channel.
  if (tuner_) Report(hopChannel_, true);
}

void RadioBoard::UtilizationHop(SimMillis now) {
  // The counters of the dwell that ends go out while the host still counts them to its channel.
  if (hopped_) {
    Airtime& heard = airtime_[hopChannel_];
    const SimMillis window = std::max<SimMillis>(1, now - heard.since);
    boardkit::RateCounters counters{};
    for (std::size_t r = 0; r < counters.size(); ++r) {
      const std::uint64_t perWindow = heard.tenBytes[r] * COUNTER_WINDOW_MS / static_cast<std::uint64_t>(window);
      counters[r] = static_cast<std::uint32_t>(std::min<std::uint64_t>(perWindow, std::numeric_limits<std::uint32_t>::max()));
    }
    pending_.push_back(boardkit::BuildRateCounterMessage(counters));
    ResetAirtime(hopChannel_, now);
  }
  hopped_ = true;
  if (tuner_ && !allowedRead_) ReadAllowedChannels(boardkit::NextHopChannel(hopChannel_));
  hopChannel_ = NextHop(hopChannel_);
  Tune(hopChannel_);
  // A tuned radio hears the new channel from now on; one that stays put has heard every channel
  // all along, so each channel's counters cover the time since its last report.
  if (tuner_) ResetAirtime(hopChannel_, now);
  Report(hopChannel_, true);
}

void RadioBoard::OnPacket(const boardkit::CapturedPacket& packet, SimMillis now) {
  ++counts_.heard;
  std::optional<int> named = packet.channel;
  bool aboveBand = packet.frequencyMhz && boardkit::IsAbove24GHz(*packet.frequencyMhz);
  if (!packet.frequencyMhz && !named) {
    // Plain 802.11: a beacon or probe response says where its network is; any other frame is
    // taken to be where the last one was.
    if (const std::optional<air::Channel> announced = AnnouncedChannel(packet.mpdu, packet.mpduSize)) {
      aboveBand = announced->band != air::Band::GHz2_4;
      if (!aboveBand) named = announced->number;
    } else {
      aboveBand = lastArrivalAboveBand_;
    }
  }
  if (!packet.frequencyMhz) lastArrivalAboveBand_ = aboveBand;
  if (aboveBand) {
    ++counts_.outOfBand;
    return;
  }
  int arrival = named.value_or(lastArrival_ != 0 ? lastArrival_ : (listening_ != 0 ? listening_ : Channel()));
  lastArrival_ = arrival;

  const std::size_t mpduBytes = std::min(packet.mpduSize, MAX_MPDU_BYTES);
  if (const int row = RateRow(packet.plcpSignal); row >= 0) {
    airtime_[arrival].tenBytes[row] += 10 * (boardkit::PLCP_HEADER_BYTES + mpduBytes);
  }

  if (!PassesCaptures(Mode())) {
    ++counts_.notListening;
    return;
  }
  const bool hopping = boardkit::IsHoppingMode(Mode());
  if (tuner_ && arrival != listening_) {
    ++counts_.otherChannel;
    return;
  }

  boardkit::CaptureHeader header;
  header.channel = static_cast<std::uint8_t>(arrival);
  header.rssiDbm = boardkit::ClampRssi(packet.levelDbm.value_or(UNKNOWN_LEVEL_DBM));
  header.frameValid = packet.valid;
  const boardkit::Bytes frame =
      boardkit::WithPlcpHeader(packet.plcpSignal, boardkit::Bytes(packet.mpdu, packet.mpdu + mpduBytes));
  boardkit::Bytes payload = boardkit::BuildCapturePayload(header, frame);
  if (!settings_.unpaced) {
    line_.Accrue(now);
    if (!line_.Spend(payload.size())) {
      ++counts_.lineFull;
      return;
    }
  }
  if (!tuner_ && arrival != reported_) Report(arrival, hopping);
  const BoardMessageType type = hopping ? BoardMessageType::ScanCapture : BoardMessageType::Capture;
  pending_.push_back(boardkit::MakeMessage(type, std::move(payload)));
  ++counts_.sent;
}

}  // namespace radio
