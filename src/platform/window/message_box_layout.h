// Where the parts of a message box go on the display: a caption bar, the icon, the wrapped text
// and the buttons, the whole box centred over the client area.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/geometry.h"

namespace window {

enum class BoxIcon { None, Stop, Question };

struct BoxButton {
  std::string label;  // as drawn: "OK", "Yes", "No"
  std::string name;   // as the automation calls it: "OK", "YES", "NO"
  int result = 0;     // IDOK, IDYES, IDNO
  gdi::Rect rect{};   // display coordinates
};

struct MessageBoxLayout {
  gdi::Rect frame{};    // the whole box
  gdi::Rect caption{};  // the caption bar
  gdi::Rect icon{};     // empty without an icon
  gdi::Rect text{};
  BoxIcon iconKind = BoxIcon::None;
  std::vector<std::string> lines;  // the text, wrapped
  std::vector<BoxButton> buttons;
};

// type is a MessageBox type (MB_OK or MB_YESNO, with an MB_ICON* flag).
MessageBoxLayout LayOutMessageBox(std::string_view text, std::string_view caption, unsigned type);

}  // namespace window
