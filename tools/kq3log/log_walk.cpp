/*
 * Reads a log to its end, its damage or a read error, and turns what happened into messages and an
 * exit code. WalkLog passes records through the context to the sink; in follow mode it also polls
 * the path and changes readers when another file has taken it. The WalkOutcome it returns is what
 * ReportOutcome prints and judges.
 */
#include "kq3log/log_walk.h"

#include <sys/stat.h>

#include <cinttypes>
#include <ctime>

#include "kq3log/progress_bar.h"

namespace kq3log {

namespace {

// The file a followed path names: the analyzer clears its log by removing it, and a new one
// starts under the same name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t size = 0;
};

bool Identify(const std::string& path, FileIdentity& identity) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return false;
  identity = {s.st_dev, s.st_ino, static_cast<uint64_t>(s.st_size)};
  return true;
}

bool StopAsked(const WalkSettings& settings) { return settings.stop != nullptr && *settings.stop != 0; }

// A stop signal cuts the pause short.
void PauseBeforeLookingAgain() {
  // 100 ms gives 100,000,000 ns; tv_nsec must stay below 1,000,000,000, so a pause of a second or
  // more would need tv_sec.
  const timespec pause{0, FOLLOW_POLL_MILLISECONDS * 1000000L};
  ::nanosleep(&pause, nullptr);
}

}  // namespace

WalkOutcome WalkLog(const std::string& path, RecordSink& sink, const WalkSettings& settings) {
  WalkOutcome outcome;
  sys::Result<std::unique_ptr<logreader::LogReader>> open = logreader::LogReader::Open(path);
  if (!open) {
    outcome.openError = open.Reason();
    return outcome;
  }
  std::unique_ptr<logreader::LogReader> reader = std::move(*open);
  outcome.opened = true;
  FileIdentity opened;
  if (settings.follow) {
    reader->Follow();
    Identify(path, opened);
  }

  ProgressBar progress(settings.diagnostics, reader->SizeHint(), settings.progress && !settings.follow);
  logreader::LogContext context;
  logreader::LogRecord record;
  logreader::ReadStatus status;
  uint64_t recordsOfEarlierFiles = 0;
  for (;;) {
    while ((status = reader->Next(record)) == logreader::ReadStatus::Record) {
      context.Update(record);
      sink.OnRecord(record, context);
      progress.Update(reader->Position());
    }
    if (!settings.follow || status != logreader::ReadStatus::End) break;
    if (settings.caughtUp) settings.caughtUp();
    // Asked only at the log's end and after caughtUp, so records already in the log are read and
    // flushed before a stop takes effect.
    if (StopAsked(settings)) break;
    PauseBeforeLookingAgain();
    FileIdentity now;
    // The size catches a file emptied in place under the same inode: with 5000 bytes read and 1200
    // there now, it was begun anew.
    const bool replaced = Identify(path, now) && (now.device != opened.device || now.inode != opened.inode ||
                                                  now.size < reader->Position());
    if (replaced) {
      // If this fails, the old reader and `opened` stay as they are, and the next round tries
      // again.
      sys::Result<std::unique_ptr<logreader::LogReader>> again = logreader::LogReader::Open(path);
      if (again) {
        std::fprintf(settings.diagnostics, "kq3log: %s: the log was cleared; reading the new one from its start\n",
                     path.c_str());
        // Added before the reader is replaced, since its count goes with it: 400 records, then 25
        // from the new log, make 425.
        recordsOfEarlierFiles += reader->RecordsRead();
        reader = std::move(*again);
        reader->Follow();
        opened = now;
      }
    }
  }
  progress.Finish();
  outcome.records = recordsOfEarlierFiles + reader->RecordsRead();
  if (status == logreader::ReadStatus::Damaged) outcome.damage = reader->Damage();
  if (status == logreader::ReadStatus::ReadError) outcome.readError = reader->ReadErrorText();
  return outcome;
}

int ReportOutcome(const std::string& path, const WalkOutcome& outcome, std::FILE* diagnostics) {
  if (!outcome.opened) {
    std::fprintf(diagnostics, "kq3log: %s\n", outcome.openError.c_str());
    return EXIT_NOTHING_READ;
  }
  if (outcome.damage) {
    std::fprintf(diagnostics, "kq3log: %s: damaged at byte %" PRIu64 ": %s; %" PRIu64 " records before it were read\n",
                 path.c_str(), outcome.damage->offset, outcome.damage->reason.c_str(), outcome.records);
  }
  if (!outcome.readError.empty()) {
    std::fprintf(diagnostics, "kq3log: %s: read error after %" PRIu64 " records: %s\n", path.c_str(),
                 outcome.records, outcome.readError.c_str());
  }
  // An empty log without damage gives 0; so does one damaged after 3 records.
  return outcome.NothingRead() ? EXIT_NOTHING_READ : 0;
}

}  // namespace kq3log
