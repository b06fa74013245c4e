// Any bytes as a capture log: the reader and every decoder behind the commands must take them
// without reading outside the data, whatever the lengths and fields claim.
#include <cstdint>
#include <cstdio>

#include "kq3log/record_description.h"
#include "kq3log/sighting_table.h"
#include "logreader/log_context.h"
#include "logreader/log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // fmemopen refuses an empty buffer; an empty file is the reader's business all the same.
  std::FILE* stream = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
  if (stream == nullptr) return 0;
  logreader::LogReader reader(stream, size);
  logreader::LogContext context;
  logreader::LogRecord record;
  while (reader.Next(record) == logreader::ReadStatus::Record) {
    context.Update(record);
    (void)kq3log::DescribeRecord(record);
    (void)kq3log::RecordFields(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)kq3log::NetworkHeardIn(record, context);
  }
  return 0;
}
