#include "platform/window/control.h"

#include "platform/window/app.h"
#include "platform/window/input_router.h"

namespace window {

namespace {
// The forms' font: 8-point "MS Sans Serif" (the built-in 8-point face draws it).
constexpr int FORM_FONT_TENTHS_OF_POINT = 80;
constexpr const char* FORM_FONT_FACE = "MS Sans Serif";
}  // namespace

Control::Control() { font_.CreatePointFont(FORM_FONT_TENTHS_OF_POINT, FORM_FONT_FACE); }

ControlInfo Control::Describe() const {
  ControlInfo info;
  info.id = GetDlgCtrlID();
  info.kind = Kind();
  info.caption = GetWindowText();
  info.rect = GetWindowRect();
  return info;
}

bool Control::HasFocus() const {
  App* app = App::Instance();
  return app != nullptr && app->IsUiThread() && app->Input().GetFocus() == this;
}

}  // namespace window
