/*
 * Turns the passage of simulation time into the messages a board would put on its line. Host
 * messages reach OnHostMessage, which updates the command state and queues answers; Advance then
 * sends those answers, polls the timers and builds whatever has come due. Live traffic comes from
 * the traffic generator and a recorded capture from SendReplay, and one engine uses one or the
 * other for its whole life. These paths share the random source and the line budget, so the order
 * of steps inside Advance is part of the result.
 */
#include "boardsim/engine/board_engine.h"

#include <algorithm>

#include "air/board_mode.h"
#include "air/channel_plan.h"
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

}  // namespace

// traffic_ keeps references to scene_ and random_, so those two must stay declared ahead of it in
// the class, since members are built in declaration order. The generator, the counters and the
// line noise draw from the same random_, so an extra draw in one shifts the values the others get.
BoardEngine::BoardEngine(const Scenario& scenario, EngineSettings settings, ReplaySettings replay)
    : scene_(scenario, settings.seed),
      random_(settings.seed),
      traffic_(scene_, random_),
      spectrum_(scene_, random_),
      settings_(settings),
      replay_(std::move(replay)),
      commands_(scenario.firmwareVersion, scenario.serialNumber) {
  if (scenario.gps && !scenario.gps->startNow) settings_.unixStartSeconds = UnixSecondsOf(scenario.gps->start);
  gps_ = {0, scenario.gps ? boardkit::GPS_PERIOD_MS : 0};
  unusedType_ = {PeriodOf(scenario.lineNoise.unusedTypeEveryS), PeriodOf(scenario.lineNoise.unusedTypeEveryS)};
  badChecksum_ = {PeriodOf(scenario.lineNoise.badChecksumEveryS), PeriodOf(scenario.lineNoise.badChecksumEveryS)};
}

bool BoardEngine::Hopping() const {
  return !Replaying() && boardkit::IsHoppingMode(commands_.Mode());
}

void BoardEngine::OnHostMessage(const boardkit::HostMessage& message, boardkit::SimMillis now) {
  // The first host message, of whatever kind, sets time 0 of the replay: unless the replay is
  // fast, a frame recorded at 500 ms goes out no earlier than 500 ms after it.
  if (Replaying() && !replayStarted_) {
    replayStarted_ = true;
    replayStart_ = now;
  }
  switch (commands_.OnHostMessage(message, answers_)) {
    case boardkit::HostCommand::Other:
    case boardkit::HostCommand::HandshakeDone:
      return;
    case boardkit::HostCommand::SetMode:
      EnterMode(commands_.Mode(), now);
      return;
    case boardkit::HostCommand::SetChannel:
      announced_.clear();
      // While hopping the channel waits for the next dwelling mode; otherwise the board tunes at
      // once and says so, which completes the host's channel change.
      if (!Hopping() && !Replaying()) answers_.push_back(boardkit::BuildChannelReport(static_cast<std::uint8_t>(Channel()), false));
      return;
  }
}

// The schedule is rebuilt from now, so nothing of the previous mode's timing carries over. The two
// dwelling modes report the tuned channel at once; hopping modes leave that to the hop itself, and
// a replay to its own frames.
void BoardEngine::EnterMode(air::BoardMode mode, boardkit::SimMillis now) {
  announced_.clear();
  schedule_ = boardkit::ModeSchedule::For(mode, now);
  hopChannel_ = air::LAST_CHANNEL;  // so that the first hop lands on channel 1
  const bool dwelling = mode == air::MODE_ONE_CHANNEL || mode == air::MODE_CHANNEL_SPECTRUM;
  if (dwelling && !Replaying()) answers_.push_back(boardkit::BuildChannelReport(static_cast<std::uint8_t>(Channel()), false));
}

// The corrupt mark is spent on the next message that passes through here. Messages pushed straight
// into out, which are the answers, the low-battery message and the unused-type noise, neither
// carry the mark nor use it up.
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
  // The budget must be brought up to now before captures or replayed frames are charged below, or
  // they would be measured against the previous call's line time. LineNoise comes next so that a
  // mark it sets can fall on a message of this same call.
  line_.Accrue(now);
  LineNoise(now, out);

  if (gps_.Due(now)) Emit(boardkit::BuildGpsRecordMessage(GpsFixAt(*scene_.GetScenario().gps, settings_.unixStartSeconds, now)), out);
  if (schedule_.request.Due(now)) Emit(boardkit::BuildCommandRequest(Mode()), out);
  if (schedule_.report.Due(now) && !Replaying()) Emit(boardkit::BuildChannelReport(static_cast<std::uint8_t>(Channel()), false), out);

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
    if (Mode() == air::MODE_CHANNEL_SPECTRUM) {
      Emit(boardkit::BuildChannelSweepMessage(static_cast<std::uint8_t>(Channel()), spectrum_.Channel(Channel(), now)), out);
    }
  }
}

void BoardEngine::DwellTick(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  SendCaptures(traffic_.Heard(Channel(), now - boardkit::DWELL_TICK_MS, boardkit::DWELL_TICK_MS), false, out);
}

void BoardEngine::Hop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  hopChannel_ = boardkit::NextHopChannel(hopChannel_);
  announced_.clear();
  Emit(boardkit::BuildChannelReport(static_cast<std::uint8_t>(hopChannel_), true), out);
  SendCaptures(traffic_.Heard(hopChannel_, now, boardkit::SCAN_DWELL_MS), true, out);
}

void BoardEngine::UtilizationHop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  hopChannel_ = boardkit::NextHopChannel(hopChannel_);
  Emit(boardkit::BuildChannelReport(static_cast<std::uint8_t>(hopChannel_), true), out);
  Emit(boardkit::BuildRateCounterMessage(NoisyCounters(hopChannel_, now)), out);
}

boardkit::RateCounters BoardEngine::NoisyCounters(int channel, boardkit::SimMillis now) {
  boardkit::RateCounters counters = scene_.ExpectedRateCounters(channel, now);
  for (std::uint32_t& c : counters) {
    // A draw of 0.08 turns 1000 into 1080. A draw below -1 would make the count negative, which
    // the floor of 0 stops before the conversion to unsigned.
    c = static_cast<std::uint32_t>(std::max(0.0, c * (1.0 + random_.Gaussian(COUNTER_NOISE))));
  }
  return counters;
}

void BoardEngine::SendCaptures(std::vector<HeardFrame> frames, bool hopping, std::vector<boardkit::BoardMessage>& out) {
  if (hopping) {
    // After a hop the board first passes on one beacon of every network it heard, then the
    // traffic. The host counts traffic only after a beacon that names the channel it is tuned
    // to, so the neighbouring channels' beacons go first and the channel's own ones last.
    std::vector<HeardFrame> first;
    std::vector<HeardFrame> rest;
    std::set<const Transmitter*> seen;
    for (HeardFrame& f : frames) {
      // One beacon per transmitter is moved out; its later beacons stay in rest, in time order,
      // and go as ordinary scan captures.
      if (f.beacon && seen.insert(f.from).second) first.push_back(std::move(f));
      else rest.push_back(std::move(f));
    }
    frames = std::move(rest);
    // Matches move to the front: on channel 6, beacons of channels 5 and 7 go before those of 6,
    // and each group keeps its time order.
    std::stable_partition(first.begin(), first.end(), [&](const HeardFrame& f) { return f.from->channel != hopChannel_; });
    for (HeardFrame& f : first) {
      announced_.insert(f.from->radio->mac);
      boardkit::Bytes payload = boardkit::BuildCapturePayload(f.header, f.frame);
      line_.Charge(payload.size());  // always sent, paid for all the same
      Emit(boardkit::MakeMessage(boardkit::BoardMessageType::ScanBeaconCapture, std::move(payload)), out);
    }
  }
  for (const HeardFrame& f : frames) {
    boardkit::Bytes payload = boardkit::BuildCapturePayload(f.header, f.frame);
    // Spending comes before the announced_ check below, so a first beacon that is lost leaves the
    // next one to count as the first.
    if (!line_.Spend(payload.size())) continue;  // the line is full: this frame is lost
    boardkit::BoardMessageType type = hopping ? boardkit::BoardMessageType::ScanCapture : boardkit::BoardMessageType::Capture;
    // The first beacon of a network since the board came to this channel is reported as such.
    if (f.beacon && announced_.insert(f.from->radio->mac).second) {
      type = hopping ? boardkit::BoardMessageType::ScanBeaconCapture : boardkit::BoardMessageType::BeaconCapture;
    }
    Emit(boardkit::MakeMessage(type, std::move(payload)), out);
  }
}

void BoardEngine::SendReplay(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  if (!replayStarted_) return;
  while (replayNext_ < replay_.frames.size()) {
    const ReplayFrame& f = replay_.frames[replayNext_];
    if (!replay_.fast && replayStart_ + f.at > now) return;
    if (line_.Spent()) return;  // replayed frames wait for the line rather than being lost
    // replayChannel_ starts at 0, so a first frame from channel 1 or above brings a report ahead
    // of it. It is kept across rounds: a loop that begins on the channel it ended on sends no new
    // report.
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
      // A paced replay sends a frame recorded at 0 once 1000 ms have passed; a fast one ignores
      // this time and is held back by the line alone.
      replayStart_ = now + 1000;  // a breath between rounds
    }
  }
}

void BoardEngine::LineNoise(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) {
  if (unusedType_.Due(now)) {
    const std::uint8_t type = boardkit::UNUSED_BOARD_MESSAGE_TYPES[random_.Below(std::size(boardkit::UNUSED_BOARD_MESSAGE_TYPES))];
    boardkit::Bytes payload;
    for (std::uint32_t n = 1 + random_.Below(8); n > 0; --n) payload.push_back(random_.Byte());
    out.push_back(boardkit::BoardMessage{type, std::move(payload), false});
  }
  // The mark waits for the next Emit; if the timer comes due again before one, the two make a
  // single bad checksum.
  if (badChecksum_.Due(now)) corruptNext_ = true;
}

}  // namespace boardsim
