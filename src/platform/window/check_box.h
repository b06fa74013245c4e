// An automatic check box: a tap checks or unchecks it, then its parent hears BN_CLICKED.
#pragma once

#include "platform/window/button_control.h"

namespace window {

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

class CheckBox : public ButtonControl {
 public:
  static constexpr int BOX_SIDE = 13;

  const char* Kind() const override { return "checkbox"; }
  ControlInfo Describe() const override;

  int GetCheck() const { return checked_ ? BST_CHECKED : BST_UNCHECKED; }
  void SetCheck(int state);

  void OnPaint(gdi::Dc& dc) override;

 protected:
  void OnClicked() override;

 private:
  bool checked_ = false;
};

}  // namespace window
