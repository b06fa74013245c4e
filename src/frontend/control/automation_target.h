// What the automation protocol can ask of the running analyzer. The program implements it over its
// window layer; every call is safe from a control-socket thread and acts as a person would (taps and
// keys are queued like real input and handled in order).
#pragma once

#include "platform/png/png_file.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace control {

enum class CaptureArea { Client, Display };

class AutomationTarget {
 public:
  virtual ~AutomationTarget() = default;

  virtual void Tap(int x, int y) = 0;  // client coordinates
  virtual void Key(int virtualKey) = 0;
  virtual void Command(int id) = 0;
  virtual void Text(const std::string& text) = 0;
  virtual bool WaitIdle(int timeoutMs) = 0;
  virtual std::optional<png::RgbImage> Capture(CaptureArea area) = 0;
  virtual nlohmann::json State() = 0;
  virtual nlohmann::json Dialogs() = 0;
  // Returns an empty string when the button was pressed, else why not.
  virtual std::string AnswerDialog(const std::string& button) = 0;
  virtual nlohmann::json Controls() = 0;
  virtual std::string ClickControl(int id, std::optional<int> selectItem) = 0;
  virtual void Quit() = 0;
};

}  // namespace control
