// The loop every command shares: read the log record by record, keep the context (time, channel,
// position) up to date, hand each record on, show progress, and say what became of the file.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "logreader/log_context.h"
#include "logreader/log_reader.h"

namespace kq3log {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // The context already includes what this record says.
  virtual void OnRecord(const logreader::LogRecord& record, const logreader::LogContext& context) = 0;
};

struct WalkOutcome {
  bool opened = false;
  std::string openError;
  uint64_t records = 0;
  std::optional<logreader::LogDamage> damage;
  std::string readError;

  // Nothing came out of the file: the only case in which a command fails for its input.
  bool NothingRead() const { return !opened || (records == 0 && (damage || !readError.empty())); }
};

struct WalkSettings {
  std::FILE* diagnostics = stderr;  // where damage and progress go
  bool progress = false;            // draw a progress bar on `diagnostics`
  // Follow a log that is still being written, as tail -f does: at its end the walk calls
  // `caughtUp` (to flush what was written for a reader waiting on it) and waits for more, until
  // `*stop` is non-zero. A log cleared or replaced meanwhile is read again from its start.
  bool follow = false;
  const volatile std::sig_atomic_t* stop = nullptr;
  std::function<void()> caughtUp;
};

// How often a followed log is looked at again once it has been read to its end.
inline constexpr long FOLLOW_POLL_MILLISECONDS = 100;

WalkOutcome WalkLog(const std::string& path, RecordSink& sink, const WalkSettings& settings);

// Prints what went wrong with the input, one line each ("kq3log: LOG.KQ3: damaged at byte 123:
// ..."), and returns the exit code the input deserves: 0, or EXIT_NOTHING_READ.
int ReportOutcome(const std::string& path, const WalkOutcome& outcome, std::FILE* diagnostics);

inline constexpr int EXIT_NOTHING_READ = 1;
inline constexpr int EXIT_USAGE = 2;

}  // namespace kq3log
