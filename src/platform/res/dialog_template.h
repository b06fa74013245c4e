// Dialog templates: the layout of a form view, as the screens' form views and the window layer
// read it. Coordinates are dialog units, which the window layer turns into pixels from the font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/geometry.h"

namespace res {

// The kinds of control the analyzer's forms use.
enum class ControlKind {
  EditBox,     // one line of text the user types into
  PushButton,  // a button that sends its id as a command when tapped
  CheckBox,    // an automatic check box: it checks and unchecks itself when tapped
  ListBox,     // a list of text entries, single selection, never sorted
};

// Style flags of a control, beyond what its kind implies.
inline constexpr std::uint32_t ES_AUTOHSCROLL = 1u << 0;  // edit box scrolls sideways past its right edge
inline constexpr std::uint32_t BS_MULTILINE = 1u << 1;    // button caption wraps onto several lines
inline constexpr std::uint32_t BS_OWNERDRAW = 1u << 2;    // button face drawn by its owner (bitmap buttons)
inline constexpr std::uint32_t WS_VSCROLL = 1u << 3;      // list box shows a vertical scroll bar

struct DialogControl {
  int id = 0;
  ControlKind kind = ControlKind::PushButton;
  std::string caption;  // empty for edit and list boxes
  gdi::Rect rect;       // dialog units, right and bottom exclusive
  std::uint32_t style = 0;
};

struct DialogTemplate {
  int width = 0;  // dialog units; 0 by 0 for the empty forms, which fill the client area
  int height = 0;
  std::string fontName;  // empty: the system font
  int fontPointSize = 0;
  std::vector<DialogControl> controls;  // in tab order
};

// A rectangle written as resource scripts write it, (left, top, width, height) in dialog units,
// so that a template table reads the same as its layout notes.
constexpr gdi::Rect DluRect(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace res
