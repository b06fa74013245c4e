// What holds at a given record of the log: the time of the latest time stamp, the channel of the
// latest channel report and the latest GPS report. Every command that places a record in time,
// frequency or space walks the log through one of these.
#pragma once

#include <optional>

#include "logreader/gps_fix.h"
#include "logreader/log_reader.h"
#include "logreader/log_time.h"

namespace logreader {

class LogContext {
 public:
  // Takes in what the record says about time, channel and position; other records change nothing.
  void Update(const LogRecord& record);

  const std::optional<LogTime>& Time() const { return time_; }
  // 0 until the first channel report.
  int Channel() const { return channel_; }
  const std::optional<GpsFix>& Gps() const { return gps_; }
  // The latest report, when it has a 2D or 3D fix.
  const GpsFix* Position() const { return gps_ && gps_->HasPosition() ? &*gps_ : nullptr; }

 private:
  std::optional<LogTime> time_;
  int channel_ = 0;
  std::optional<GpsFix> gps_;
};

}  // namespace logreader
