/*
 * Runs an export from opening its output to putting it in place. The sink made by the caller
 * writes into the open stream while WalkLog feeds it records. Finish has to come before Commit,
 * which closes or flushes the stream. An early return after the walk leaves the file uncommitted,
 * and the OutputFile destructor then removes it.
 */
#include "kq3log/export_to_file.h"

#include <cinttypes>
#include <string>

#include "kq3log/output_file.h"

namespace kq3log {

int ExportToFile(const CommandLine& line, const WalkSettings& settings, const char* leftOutWhat,
                 const std::function<std::unique_ptr<ExportSink>(std::FILE* out)>& makeSink) {
  OutputFile output(line.output);
  if (sys::Status opened = output.Open(); !opened) {
    std::fprintf(settings.diagnostics, "kq3log: %s\n", opened.Reason().c_str());
    return EXIT_NOTHING_READ;
  }
  const std::unique_ptr<ExportSink> sink = makeSink(output.Stream());
  WalkSettings walk = settings;
  walk.follow = line.follow;
  // A reader following the export live gets every frame read so far, not a buffer's worth later.
  walk.caughtUp = [&output] { std::fflush(output.Stream()); };
  const WalkOutcome outcome = WalkLog(line.input, *sink, walk);
  sink->Finish();
  const int code = ReportOutcome(line.input, outcome, settings.diagnostics);
  // A log damaged after its first record still gives 0 here, so what was read is kept.
  if (code != 0) return code;
  if (sys::Status written = output.Commit(); !written) {
    std::fprintf(settings.diagnostics, "kq3log: %s\n", written.Reason().c_str());
    return EXIT_NOTHING_READ;
  }
  if (sink->LeftOut() > 0)
    std::fprintf(settings.diagnostics, "kq3log: %s: %" PRIu64 " %s left out\n", line.input.c_str(), sink->LeftOut(),
                 leftOutWhat);
  return 0;
}

}  // namespace kq3log
