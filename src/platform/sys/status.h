// Success or a failure's reason (platform/sys/result.h), and where a lower layer hands over a
// failure the user must hear about.
#pragma once

#include <string>

#include "platform/sys/result.h"

namespace sys {

// Where a layer that may not talk to the user hands a failure the user must hear about (text and
// caption of the message); the layers above show it. The call may hold up its thread until the
// user has answered, as a message box does.
class FailureReport {
 public:
  virtual ~FailureReport() = default;
  virtual void Report(const std::string& text, const std::string& caption) = 0;
  // The same failure with the device or file it concerns, which the fixed text does not name;
  // where the report is also written down (a log, stderr) it says where. Shown as Report.
  virtual void ReportAt(const std::string& text, const std::string& caption, const std::string& /*where*/) {
    Report(text, caption);
  }
};

}  // namespace sys
