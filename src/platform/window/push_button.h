// A push button with a raised face and its caption centred; with multiLine the caption wraps at
// spaces onto as many lines as the button's width needs ("CLR  <---" in a narrow button reads CLR
// over <---).
#pragma once

#include "platform/window/button_control.h"

namespace window {

class PushButton : public ButtonControl {
 public:
  explicit PushButton(bool multiLine = false) : multiLine_(multiLine) {}

  const char* Kind() const override { return "button"; }
  bool IsMultiLine() const { return multiLine_; }

  void OnPaint(gdi::Dc& dc) override;

 private:
  bool multiLine_;
};

}  // namespace window
