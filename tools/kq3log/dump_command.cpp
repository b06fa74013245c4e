// kq3log dump: one line per record, for reading a log by eye or, with --json, by script.
#include <cinttypes>

#include "kq3log/commands.h"
#include "kq3log/output_file.h"
#include "kq3log/record_description.h"
#include "logreader/record_types.h"

namespace kq3log {

namespace {

// Keeps nothing between records: each is formatted and written at once, so memory does not grow
// with the log. The stream stays the caller's.
class DumpSink : public RecordSink {
 public:
  DumpSink(std::FILE* out, bool json) : out_(out), json_(json) {}

  void OnRecord(const logreader::LogRecord& record, const logreader::LogContext& context) override {
    char scratch[16];
    const std::string_view name = logreader::RecordTypeName(record.type, scratch);
    if (json_) {
      nlohmann::json line = {{"offset", record.offset}, {"type", record.type}, {"name", name},
                             {"length", record.payload.Size()}};
      line["time"] = context.Time() ? nlohmann::json(context.Time()->IsoText()) : nlohmann::json();
      line.update(RecordFields(record));
      // An indent of -1 keeps the object on one line, and bytes that are not valid UTF-8 become
      // U+FFFD where the default handler would throw.
      const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      std::fprintf(out_, "%s\n", text.c_str());
      return;
    }
    const std::string time = context.Time() ? context.Time()->Text() : std::string(19, '-');
    const std::string meaning = DescribeRecord(record);
    // The name is a view that need not end in a null, so its size goes in as the precision; a name
    // longer than 15 characters is printed whole and pushes the columns right.
    std::fprintf(out_, "%10" PRIu64 "  %s  %-15.*s %5zu  %s\n", record.offset, time.c_str(),
                 static_cast<int>(name.size()), name.data(), record.payload.Size(), meaning.c_str());
  }

 private:
  std::FILE* out_;
  bool json_;
};

}  // namespace

int RunDump(const CommandLine& line, std::FILE* out, const WalkSettings& settings) {
  DumpSink sink(out, line.json);
  const WalkOutcome outcome = WalkLog(line.input, sink, settings);
  // Flushed before the outcome is reported, so that on a shared terminal the damage line follows
  // the records it speaks of.
  std::fflush(out);
  return ReportOutcome(line.input, outcome, settings.diagnostics);
}

int RunCommand(const CommandLine& line, std::FILE* out, const WalkSettings& settings) {
  switch (line.command) {
    case Command::Dump: return RunDump(line, out, settings);
    case Command::Pcap: return RunPcap(line, settings);
    case Command::Wigle: return RunWigle(line, settings);
    case Command::Kml: return RunKml(line, settings);
    case Command::Spectrum: return RunSpectrum(line, settings);
  }
  // Reached only by a value that is none of the cases above.
  return EXIT_USAGE;
}

}  // namespace kq3log
