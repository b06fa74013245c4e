// What push buttons, check boxes and bitmap buttons share: pressed while the stylus is down on
// them, clicked when it comes up inside, and a BN_CLICKED command to the parent after each click.
#pragma once

#include "platform/window/control.h"

namespace window {

class ButtonControl : public Control {
 public:
  bool IsPressed() const { return pressed_; }

  // A click as a tap would give it: the button's own reaction, then BN_CLICKED to the parent.
  void Click();

  void OnLButtonDown(unsigned flags, gdi::Point client) override;
  void OnLButtonUp(unsigned flags, gdi::Point client) override;
  void OnCancelMode() override;

 protected:
  // The button's own reaction to a click, before the parent hears of it (a check box toggles).
  virtual void OnClicked() {}

 private:
  bool pressed_ = false;
};

}  // namespace window
