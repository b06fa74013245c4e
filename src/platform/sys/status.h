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
};

}  // namespace sys
