// Fuzz target for what gpsd (or anything that answers on its port) sends: the bytes cut into lines
// as the source cuts them, each line through libgps's own parser (gps_unpack) and, when it makes
// a fix, into the board's GPS record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/messages/gps_record_message.h"
#include "radio/sources/gpsd_report.h"
#include "radio/sources/line_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  radio::LineSplitter splitter(1u << 16);
  radio::GpsdReportReader reader;
  std::vector<std::string> lines;
  splitter.Feed(std::string_view(reinterpret_cast<const char*>(data), size), lines);
  splitter.Finish(lines);
  for (const std::string& line : lines) {
    if (std::optional<boardkit::GpsFix> fix = reader.Read(line)) boardkit::BuildGpsRecordMessage(*fix);
  }
  return 0;
}
