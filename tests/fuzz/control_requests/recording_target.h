// An automation target that does nothing but check what the request handler asks of it: every
// tap inside the client area, every key an arrow, every command a 16-bit id. A request that gets
// past the handler's checks with a value the program would misread ends the run.
#pragma once

#include "frontend/control/automation_target.h"

namespace fuzzing {

class RecordingTarget : public control::AutomationTarget {
 public:
  void Tap(int x, int y) override;
  void Key(int virtualKey) override;
  void Command(int id) override;
  void Text(const std::string& text) override;
  bool WaitIdle(int timeoutMs) override;
  std::optional<png::RgbImage> Capture(control::CaptureArea area) override;
  nlohmann::json State() override;
  nlohmann::json Dialogs() override;
  std::string AnswerDialog(const std::string& button) override;
  nlohmann::json Controls() override;
  std::string ClickControl(int id, std::optional<int> selectItem) override;
  void Quit() override;
};

}  // namespace fuzzing
