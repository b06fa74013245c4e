/*
 * Describes the security form as data: its size, its font, and the edit box, list boxes and
 * buttons whose ids Security uses to find controls and dispatch commands.
 */
#include "screens/security_form.h"

namespace screens {

res::DialogTemplate SecurityFormTemplate() {
  using res::ControlKind;
  using res::DluRect;
  res::DialogTemplate form;
  form.width = 157;
  form.height = 158;
  form.fontName = "MS Sans Serif";
  form.fontPointSize = 8;
  // Rectangles are left, top, width, height in dialog units. The boxes end at 7 + 107 = 114 and
  // the button column runs from 125 to 150, leaving a margin of 7 in the 157 width. The generate
  // button ends at 122 + 14 = 136, exactly where the bottom row starts.
  form.controls = {
      {IDC_AUTH_ENTRY, ControlKind::EditBox, "", DluRect(7, 8, 107, 14), res::ES_AUTOHSCROLL},
      {IDC_ADD_AUTHORIZED, ControlKind::PushButton, "Add", DluRect(125, 8, 25, 14), 0},
      {IDC_AUTH_LIST, ControlKind::ListBox, "", DluRect(7, 34, 107, 40), res::WS_VSCROLL},
      {IDC_DELETE_AUTHORIZED, ControlKind::PushButton, "DEL", DluRect(125, 34, 25, 17), 0},
      {IDC_CLEAR_AUTHORIZED, ControlKind::PushButton, "CLR  <---", DluRect(125, 57, 25, 17), res::BS_MULTILINE},
      {IDC_UNAUTH_LIST, ControlKind::ListBox, "", DluRect(7, 82, 107, 37), res::WS_VSCROLL},
      {IDC_AUTHORIZE, ControlKind::PushButton, "AUTH", DluRect(125, 82, 25, 17), 0},
      {IDC_CLEAR_UNAUTHORIZED, ControlKind::PushButton, "CLR  <---", DluRect(125, 102, 25, 17), res::BS_MULTILINE},
      {IDC_GENERATE_AUTHORIZED, ControlKind::PushButton, "GENERATE AUTHORIZED LIST", DluRect(7, 122, 143, 14), 0},
      {IDC_SAVE_LISTS, ControlKind::PushButton, "SAVE", DluRect(7, 136, 50, 14), 0},
      {IDC_RETRIEVE_LISTS, ControlKind::PushButton, "RETRIEVE", DluRect(100, 136, 50, 14), 0},
  };
  return form;
}

}  // namespace screens
