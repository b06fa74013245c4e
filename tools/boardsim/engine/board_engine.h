// The board's behaviour: what it sends, and when, for each mode and host command.
//
// The engine runs on simulation time given by its caller and never reads a clock, so the same
// seed and the same calls give the same messages. It keeps to what a 38400-baud line carries:
// the captures it forwards are limited by a budget of line time, as a real board drops frames
// it cannot send.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "air/board_mode.h"
#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/behaviour/board_commands.h"
#include "boardkit/behaviour/board_timing.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/wire/host_message_decoder.h"
#include "boardsim/engine/replay_frame.h"
#include "boardsim/engine/traffic_generator.h"
#include "boardsim/scene/radio_scene.h"
#include "boardsim/scene/spectrum_model.h"
#include "boardsim/sim/sim_random.h"

namespace boardsim {

struct EngineSettings {
  std::uint64_t seed = 1;
  std::int64_t unixStartSeconds = 0;  // the GPS clock when the scenario says "now"
};

// A replay begins when the host first speaks (its identification request at start-up), so that
// nothing is sent while the analyzer is still opening its port and flushing what came before.
struct ReplaySettings {
  std::vector<ReplayFrame> frames;
  bool fast = false;  // as fast as the line carries them, not at the capture's pace
  bool loop = false;  // start over after the last frame
};

class BoardEngine : public boardkit::BoardBehaviour {
 public:
  BoardEngine(const Scenario& scenario, EngineSettings settings, ReplaySettings replay = {});
  BoardEngine(const BoardEngine&) = delete;  // its parts refer to each other
  BoardEngine& operator=(const BoardEngine&) = delete;

  // What the host sent. Answers are queued for the next Advance.
  void OnHostMessage(const boardkit::HostMessage& message, boardkit::SimMillis now) override;

  // Appends to `out` everything due by `now`. Calls must come with non-decreasing times.
  void Advance(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) override;

  air::BoardMode Mode() const { return commands_.Mode(); }
  int Channel() const { return commands_.Channel(); }
  bool HandshakeDone() const { return commands_.HandshakeDone(); }
  bool ReplayFinished() const { return replay_.frames.empty() || (!replay_.loop && replayNext_ >= replay_.frames.size()); }

 private:
  bool Hopping() const;
  bool Replaying() const { return !replay_.frames.empty(); }
  void EnterMode(air::BoardMode mode, boardkit::SimMillis now);
  void Emit(boardkit::BoardMessage message, std::vector<boardkit::BoardMessage>& out);

  void DwellTick(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out);
  void Hop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out);
  void UtilizationHop(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out);
  void SendCaptures(std::vector<HeardFrame> frames, bool hopping, std::vector<boardkit::BoardMessage>& out);
  void SendReplay(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out);
  void LineNoise(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out);
  boardkit::RateCounters NoisyCounters(int channel, boardkit::SimMillis now);

  RadioScene scene_;
  SimRandom random_;
  TrafficGenerator traffic_;
  SpectrumModel spectrum_;
  EngineSettings settings_;
  ReplaySettings replay_;

  boardkit::BoardCommands commands_;
  int hopChannel_ = 1;    // the channel the board is on while hopping
  std::vector<boardkit::BoardMessage> answers_;
  std::set<MacAddress> announced_;  // access points whose first beacon here went out as a beacon capture

  boardkit::LineBudget line_;
  bool corruptNext_ = false;

  boardkit::ModeSchedule schedule_;
  boardkit::BoardTimer gps_;
  boardkit::BoardTimer unusedType_;
  boardkit::BoardTimer badChecksum_;

  bool replayStarted_ = false;
  std::size_t replayNext_ = 0;
  boardkit::SimMillis replayStart_ = 0;
  int replayChannel_ = 0;
};

}  // namespace boardsim
