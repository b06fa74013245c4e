// Arbitrary bytes on a companion connection, through the record decoder, the record reader and
// both line formats: nothing a peer sends may read outside a buffer, crash the companion, or
// give a line that is not one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "companion/forward_report.h"
#include "companion/record_decoder.h"
#include "companion/report_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  companion::RecordDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    if (decoder.Push(data[i]) != companion::DecodeStatus::Complete) continue;
    const companion::RecordReading reading = companion::ReadForwardRecord(decoder.Record());
    if (!reading.report) continue;
    const std::string plain = companion::PlainLine(*reading.report);
    const std::string json = companion::JsonLine(*reading.report);
    if (plain.find('\n') != std::string::npos || json.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
