/*
 * Describes the options form as data: its size, its font, and the five controls with the ids that
 * Options::OnCommand switches on.
 */
#include "screens/options_form.h"

namespace screens {

res::DialogTemplate OptionsFormTemplate() {
  using res::ControlKind;
  using res::DluRect;
  res::DialogTemplate form;
  form.width = 115;
  form.height = 136;
  form.fontName = "MS Sans Serif";
  form.fontPointSize = 8;
  // Each rectangle is left, top, width, height in dialog units: the last box starts at 118 and
  // ends at 128, inside the 136 height.
  form.controls = {
      {IDC_ENABLE_LOG, ControlKind::CheckBox, "Enable Log File", DluRect(7, 17, 86, 10), 0},
      {IDC_LOG_CLEAR, ControlKind::PushButton, LOG_CLEAR_CAPTION, DluRect(7, 33, 101, 14), res::BS_OWNERDRAW},
      {IDC_ENABLE_SECURITY, ControlKind::CheckBox, "Enable Security", DluRect(7, 57, 71, 10), 0},
      {IDC_ALL_STATION_MODE, ControlKind::CheckBox, "All Station Mode", DluRect(7, 74, 73, 10), 0},
      {IDC_ENABLE_TESSEL, ControlKind::CheckBox, "Enable Tessel Interface", DluRect(7, 118, 95, 10), 0},
  };
  return form;
}

}  // namespace screens
