// Plays back the analyzer's capture log "\LOG.KQ3": the board messages it recorded, each with the
// time it is due, read from the file as they are needed, so a log of any size takes the same
// small amount of memory.
//
// The log's time stamps have whole seconds, and a second holds many messages; the messages of one
// second are spread evenly over it, as the board sent them over the line. A pause longer than
// MAX_REPLAYED_PAUSE_SECONDS (logging switched off for a while, another day's session appended to
// the same file) is shortened to it, and a clock that went back counts as one second on.
//
// The recorded firmware version and serial number are left out: they answered the requests of the
// analyzer that made the log; the analyzer watching the replay asks for its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "boardkit/behaviour/sim_time.h"
#include "boardkit/messages/board_message.h"
#include "logreader/log_reader.h"
#include "platform/sys/result.h"

namespace boardsim {

inline constexpr std::int64_t MAX_REPLAYED_PAUSE_SECONDS = 10;

struct TimedMessage {
  boardkit::SimMillis at = 0;  // from the start of the replay
  boardkit::BoardMessage message;
};

class LogReplay {
 public:
  // Opens the log and reads its first second. Fails with a one-line reason naming the file when it
  // cannot be read or holds no board message before its end or damage.
  static sys::Result<std::unique_ptr<LogReplay>> Open(const std::string& path);

  // The next message in the order of the log, or empty at the end of what can be replayed.
  std::optional<TimedMessage> Next();

  // Starts again at the beginning of the file, with times from 0 again. Fails when the file cannot
  // be opened any more.
  sys::Status Rewind();

  // Once Next has come back empty: a line saying where the log ended and how much of it was
  // replayed, naming the file; whether it ended at damage or at a read error.
  std::string EndText() const;
  bool EndedEarly() const { return status_ == logreader::ReadStatus::Damaged || status_ == logreader::ReadStatus::ReadError; }

  std::size_t MessagesGiven() const { return given_; }
  const std::string& Path() const { return path_; }

 private:
  LogReplay(std::string path, std::unique_ptr<logreader::LogReader> reader);
  void Restart(std::unique_ptr<logreader::LogReader> reader);
  // Reads the messages of the next second (or of the rest of a second too full to be real).
  void ReadSecond();
  // Takes in a time stamp; true when it begins another second than the one being read.
  bool BeginsAnotherSecond(std::int64_t epochSeconds);

  std::string path_;
  std::unique_ptr<logreader::LogReader> reader_;
  logreader::ReadStatus status_ = logreader::ReadStatus::Record;
  std::deque<TimedMessage> due_;
  std::optional<std::int64_t> secondEpoch_;  // the stamp of the second being read
  std::optional<std::int64_t> nextEpoch_;    // the stamp that ended it, beginning the next one
  boardkit::SimMillis secondStart_ = 0;                // the replay time of the second being read
  std::size_t secondsRead_ = 0;
  std::size_t given_ = 0;
};

}  // namespace boardsim
