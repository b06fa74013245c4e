#include "log_walk.h"

#include <cinttypes>

#include "progress_bar.h"

namespace kq3log {

WalkOutcome WalkLog(const std::string& path, RecordSink& sink, const WalkSettings& settings) {
  WalkOutcome outcome;
  std::unique_ptr<logreader::LogReader> reader = logreader::LogReader::Open(path, outcome.openError);
  if (!reader) return outcome;
  outcome.opened = true;

  ProgressBar progress(settings.diagnostics, reader->SizeHint(), settings.progress);
  logreader::LogContext context;
  logreader::LogRecord record;
  logreader::ReadStatus status;
  while ((status = reader->Next(record)) == logreader::ReadStatus::Record) {
    context.Update(record);
    sink.OnRecord(record, context);
    progress.Update(reader->Position());
  }
  progress.Finish();
  outcome.records = reader->RecordsRead();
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
  return outcome.NothingRead() ? EXIT_NOTHING_READ : 0;
}

}  // namespace kq3log
