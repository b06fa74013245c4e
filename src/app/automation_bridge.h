// The automation socket's requests carried out on the running analyzer: input through the window
// layer's queue, pictures and dialogs from the window layer, state from the frame and the model.
#pragma once

#include "frontend/control/automation_target.h"
#include "platform/window/app.h"
#include "platform/window/automation.h"

namespace app {

class AutomationBridge : public control::AutomationTarget {
 public:
  explicit AutomationBridge(window::App& app) : app_(app), automation_(app) {}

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

 private:
  window::App& app_;
  window::Automation automation_;
};

}  // namespace app
