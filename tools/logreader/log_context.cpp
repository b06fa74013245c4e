/*
 * Keeps the latest time stamp, channel report and GPS report as records are fed in log order; one
 * that does not decode leaves the earlier value in place.
 */
#include "logreader/log_context.h"

#include "logreader/board_records.h"
#include "logreader/record_types.h"

namespace logreader {

void LogContext::Update(const LogRecord& record) {
  if (record.IsTimeStamp()) {
    if (auto t = DecodeTimeStamp(record.payload)) time_ = *t;
    return;
  }
  if (IsChannelReportType(record.type)) {
    if (auto channel = DecodeChannelReport(record.Body())) channel_ = *channel;
  } else if (record.type == MSG_GPS_RECORD) {
    if (auto fix = DecodeGpsFix(record.Body())) gps_ = *fix;
  }
}

}  // namespace logreader
