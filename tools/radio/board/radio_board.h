// The receiver board made of a real radio: it follows the host's modes and channel commands as
// the board does, and sends what the radio really heard.
//
// Captures go out as they are heard, in the modes in which the board passes captures on (one
// channel: type 6; scan all and usage: type 18), each frame on the channel it arrived on. A radio
// that can be tuned is tuned by the board's modes (the host's channel while dwelling, a hop through
// 1 to 14 while scanning) and only frames on that channel are passed on; one that cannot (a
// capture file, a radio that is no wiphy) hears what it hears, and the board reports the channel
// each frame arrived on before it. A tuned radio hops only through the channels its driver and
// regulatory domain allow; a channel it refuses later is left out from then on. The utilization mode hops and sends, for each channel, rate
// counters of what was heard there. No correlation profile is measured: every profile is zero.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "air/board_mode.h"
#include "air/channel_plan.h"
#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/behaviour/board_commands.h"
#include "boardkit/behaviour/board_timing.h"
#include "boardkit/dot11/captured_packet.h"
#include "platform/sys/result.h"

namespace radio {

using boardkit::BoardMessage;
using air::BoardMode;
using boardkit::SimMillis;

// The 2.4 GHz channels a radio may be set to, by channel number (bit 0 unused).
using ChannelSet = std::bitset<air::CHANNEL_SLOTS>;

// Sets the radio's channel.
class ChannelTuner {
 public:
  virtual ~ChannelTuner() = default;
  // The channels the radio offers and its regulatory domain leaves enabled; a failure when the
  // radio cannot be tuned at all (no wireless interface, no nl80211).
  virtual sys::Result<ChannelSet> AllowedChannels() = 0;
  // One line on failure, with the driver's own reason.
  virtual sys::Status SetChannel(int channel) = 0;
  // False while the radio is not there (its interface deleted or unplugged).
  virtual bool Present() const = 0;
  // What the radio is called in what is said about it: its interface.
  virtual const std::string& Name() const = 0;
};

struct RadioSettings {
  std::string firmwareVersion;  // the handshake's texts
  std::string serialNumber;
  bool unpaced = false;  // no line budget: every capture goes out, however many
};

// What became of the frames heard; each frame is counted once, under the first reason that held.
struct RadioCounts {
  std::uint64_t heard = 0;         // every packet handed to the board
  std::uint64_t sent = 0;          // went out as a capture
  std::uint64_t notListening = 0;  // the mode passes no captures on (idle, spectra, utilization)
  std::uint64_t otherChannel = 0;  // the radio was tuned elsewhere (in flight while it retuned)
  std::uint64_t outOfBand = 0;     // 5 GHz and above: the board never hears it
  std::uint64_t lineFull = 0;      // did not fit on the 38400-baud line
};

class RadioBoard : public boardkit::BoardBehaviour {
 public:
  // `tuner` may be null (nothing to tune); `warn` gets each line said about tuning: the channels
  // not allowed (once), a channel refused (once each), a radio that cannot be tuned (once).
  RadioBoard(RadioSettings settings, ChannelTuner* tuner, std::function<void(const std::string&)> warn);

  void OnHostMessage(const boardkit::HostMessage& message, SimMillis now) override;
  void Advance(SimMillis now, std::vector<BoardMessage>& out) override;

  // A packet the radio heard at `now` (the same clock as Advance's).
  void OnPacket(const boardkit::CapturedPacket& packet, SimMillis now);

  // The radio went away (its interface is gone) and came back: meanwhile nothing is tuned and
  // there is no line, and once back it is tuned again to where the mode has it.
  void RadioGone();
  void RadioBack();
  // The line is given up while the radio is gone: the host sees its board go, and come back.
  bool WantsLine() const override { return !radioGone_; }

  // A board message from another source (a GPS record, a sweep), sent with the next Advance.
  void Queue(BoardMessage message) { pending_.push_back(std::move(message)); }

  // True once the host chose a mode that measures (any but idle): a capture file begins then, so
  // that nothing is lost while the analyzer starts and shows its menu.
  bool Measuring() const { return measuring_; }
  // True once the host has finished the handshake: it is listening from then on.
  bool HandshakeDone() const { return commands_.HandshakeDone(); }
  // True while captures would find the line's budget spent (never when unpaced); LineFull first
  // earns the line time up to `now`.
  bool LineFull(SimMillis now);
  bool LineSpent() const { return !settings_.unpaced && line_.Spent(); }
  BoardMode Mode() const { return commands_.Mode(); }
  int Channel() const { return commands_.Channel(); }
  const RadioCounts& Counts() const { return counts_; }

 private:
  // Ten times the bytes heard at each 802.11b rate on one channel since `since`.
  struct Airtime {
    std::array<std::uint64_t, 4> tenBytes{};
    SimMillis since = 0;
  };

  void EnterMode(BoardMode mode, SimMillis now);
  void Tune(int channel);
  bool ReadAllowedChannels(int channel);
  int NextHop(int channel) const;
  int DwellReportChannel() const;
  void Report(int channel, bool hopping);
  void Hop();
  void UtilizationHop(SimMillis now);
  void ResetAirtime(int channel, SimMillis now) { airtime_[channel] = {{}, now}; }

  RadioSettings settings_;
  ChannelTuner* tuner_;  // null once tuning has failed: from then on the radio hears what it hears
  bool allowedRead_ = false;  // the tuner was asked for its channels (at the first tuning)
  ChannelSet allowed_;        // the channels the radio may be set to
  bool everTuned_ = false;    // a channel was set: a refusal from then on is the channel's alone
  bool radioGone_ = false;
  std::function<void(const std::string&)> warn_;
  boardkit::BoardCommands commands_;
  boardkit::ModeSchedule schedule_;
  boardkit::LineBudget line_;
  std::vector<BoardMessage> pending_;
  RadioCounts counts_;

  bool measuring_ = false;
  int listening_ = 0;     // the channel the radio is tuned to; 0 before the first tuning
  int reported_ = 0;      // the channel the host was last told; 0 before the first report
  int lastArrival_ = 0;   // the channel of the latest frame heard
  bool lastArrivalAboveBand_ = false;  // plain 802.11: the latest network announced was on 5 GHz
  int hopChannel_ = air::LAST_CHANNEL;
  bool hopped_ = false;   // utilization: a dwell has begun whose counters are due at the next hop
  std::array<Airtime, air::CHANNEL_SLOTS> airtime_{};
};

}  // namespace radio
