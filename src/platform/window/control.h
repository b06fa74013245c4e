// The base of the form controls: the form font, the kind name the automation reports, and a
// description of the control's state for the automation's control list.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/window/wnd.h"

namespace window {

// What the automation lists for one control.
struct ControlInfo {
  int id = 0;
  std::string kind;  // "edit", "listbox", "button", "checkbox", "bitmapbutton"
  std::string caption;
  gdi::Rect rect{};  // client pixels of the form
  bool checked = false;
  std::string text;
  std::vector<std::string> items;
  int selection = -1;  // -1: none
};

class Control : public Wnd {
 public:
  Control();

  virtual const char* Kind() const = 0;
  // The common fields; each kind adds its own state.
  virtual ControlInfo Describe() const;

  bool AcceptsFocus() const override { return true; }
  bool HasFocus() const;

 protected:
  // The form font: 8-point "MS Sans Serif", drawn with the built-in face of that size.
  gdi::Font& FormFont() { return font_; }
  const gdi::Font& FormFont() const { return font_; }

 private:
  gdi::Font font_;
};

}  // namespace window
