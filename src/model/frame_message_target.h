// The receiver state's road to the main frame in the running analyzer: application messages go
// to the App's queue addressed to the main frame, the low-battery warning is a message box of the
// window layer (which, shown from the receive thread, blocks only that thread).
#pragma once

#include "model/app_messages.h"

namespace model {

class FrameMessageTarget : public AppMessageTarget {
 public:
  void PostAppMessage(uint32_t message) override;
  void ShowWarning(const char* text, const char* caption) override;
};

}  // namespace model
