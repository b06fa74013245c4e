// A window-layer App whose UI loop runs on a thread of its own, with nothing to show the display
// on, so that a test can see and answer the message boxes that the code under test opens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/automation.h"

namespace linktest {

class RunningApp {
 public:
  RunningApp();
  ~RunningApp();  // quits the App and joins its thread
  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;

  // Waits until at least `count` boxes are open (a failure guard of some seconds) and lists them.
  std::vector<window::MessageBoxInfo> WaitForBoxes(std::size_t count);
  std::vector<window::MessageBoxInfo> OpenBoxes();
  // Presses a button of the newest box; an empty string when it was pressed.
  std::string Answer(std::string_view button);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace linktest
