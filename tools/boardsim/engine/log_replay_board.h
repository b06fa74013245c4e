// The board replaying a recorded session from the analyzer's capture log.
//
// It answers the handshake as every board does, and then sends the recorded messages at their
// recorded times (or, fast, as quickly as the line takes them). It does not follow the host's mode
// and channel commands: it notes them, but what it sends is the recording, whose own channel
// reports tune the analyzer, so every capture and counter lands on the channel it was heard on.
// The replay begins when the host first speaks, as a capture replay does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "air/board_mode.h"
#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/behaviour/board_commands.h"
#include "boardkit/wire/message_types.h"
#include "boardsim/replay/log_replay.h"

namespace boardsim {

struct LogReplaySettings {
  std::string firmwareVersion;  // the handshake's answers
  std::string serialNumber;
  bool fast = false;  // without the recorded pauses
  bool loop = false;  // start over after the end
};

class LogReplayBoard : public boardkit::BoardBehaviour {
 public:
  // `notice` gets one line when the replay reaches the end of the log or its damage (on the first
  // round only, when it loops).
  LogReplayBoard(std::unique_ptr<LogReplay> log, LogReplaySettings settings, std::function<void(const std::string&)> notice);

  void OnHostMessage(const boardkit::HostMessage& message, boardkit::SimMillis now) override;
  void Advance(boardkit::SimMillis now, std::vector<boardkit::BoardMessage>& out) override;

  air::BoardMode Mode() const { return commands_.Mode(); }
  int Channel() const { return commands_.Channel(); }
  bool HandshakeDone() const { return commands_.HandshakeDone(); }
  bool Finished() const { return finished_; }

 private:
  // At the end of the log: says so once, then starts over or stays quiet. False when finished.
  bool EndOfLog(boardkit::SimMillis now);

  std::unique_ptr<LogReplay> log_;
  LogReplaySettings settings_;
  std::function<void(const std::string&)> notice_;
  std::vector<boardkit::BoardMessage> answers_;
  boardkit::BoardCommands commands_;

  bool started_ = false;
  boardkit::SimMillis roundStart_ = 0;  // when the current round's time 0 was
  std::optional<TimedMessage> next_;
  bool noticeGiven_ = false;
  bool finished_ = false;
};

}  // namespace boardsim
