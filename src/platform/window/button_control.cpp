#include "platform/window/button_control.h"

#include "platform/window/messages.h"

namespace window {

void ButtonControl::Click() {
  OnClicked();
  if (Wnd* parent = GetParent()) {
    parent->SendMessage(WM_COMMAND, MakeCommandParam(static_cast<unsigned>(GetDlgCtrlID()), BN_CLICKED), 0);
  }
}

void ButtonControl::OnLButtonDown(unsigned /*flags*/, gdi::Point /*client*/) {
  pressed_ = true;
  Invalidate(false);
}

void ButtonControl::OnLButtonUp(unsigned /*flags*/, gdi::Point client) {
  if (!pressed_) return;
  pressed_ = false;
  Invalidate(false);
  // Sliding off the button before lifting the stylus cancels the click, as on the handheld.
  if (GetClientRect().Contains(client)) Click();
}

void ButtonControl::OnCancelMode() {
  if (!pressed_) return;
  pressed_ = false;
  Invalidate(false);
}

}  // namespace window
