// The window messages of the platform layer: one posted or sent message, the generic message
// numbers the layer itself uses, and the packing of points and command words into parameters.
//
// The analyzer's own messages (WM_APP_REFRESH and its siblings) start at WM_APP and are not
// defined here: the window layer only carries them to FrameWnd::OnAppMessage.
#pragma once

#include <cstdint>

#include "platform/gdi/geometry.h"

namespace window {

class Wnd;

// One message on its way to a window. A null target stands for the main frame.
struct Message {
  Wnd* target = nullptr;
  unsigned id = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

inline constexpr unsigned WM_SIZE = 0x0005;         // wParam SIZE_*, lParam the new size
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_KEYDOWN = 0x0100;      // wParam the virtual key, lParam the repeat count
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;         // wParam one Latin-1 character
inline constexpr unsigned WM_COMMAND = 0x0111;      // wParam MakeCommandParam(id, notification)
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;  // lParam PackPoint(client point)
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_CLEAR = 0x0303;        // an edit box deletes its selection
// The first message number free for an application's own messages.
inline constexpr unsigned WM_APP = 0x8000;

inline constexpr unsigned SIZE_RESTORED = 0;
inline constexpr unsigned SIZE_MINIMIZED = 1;

// Notification of a button to its parent, in the high half of WM_COMMAND's wParam.
inline constexpr unsigned BN_CLICKED = 0;
// Notifications of an edit box to its parent, heard in Wnd::OnControlNotify: the box took the
// focus; Enter was pressed in it (a one-line box takes no line break: it is the form's action).
inline constexpr unsigned EN_SETFOCUS = 0x0100;
inline constexpr unsigned EN_ENTER = 0x0101;

// Stylus state flag handed to OnLButtonDown/Up.
inline constexpr unsigned MK_LBUTTON = 0x0001;

// Virtual keys: the four arrow keys under the display, and the editing keys of a keyboard, which
// go to the focused edit box (input_router.h).
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;

// Child-window identifiers the frame gives its parts: the command bar, and the view that fills
// the client area (the active view always carries this one).
inline constexpr int AFX_IDW_TOOLBAR = 59392;
inline constexpr int AFX_IDW_PANE_FIRST = 59648;

constexpr std::uintptr_t MakeCommandParam(unsigned id, unsigned notification) {
  return (std::uintptr_t{notification & 0xFFFFu} << 16) | (id & 0xFFFFu);
}
constexpr unsigned CommandId(std::uintptr_t wParam) { return static_cast<unsigned>(wParam & 0xFFFFu); }
constexpr unsigned CommandNotification(std::uintptr_t wParam) {
  return static_cast<unsigned>((wParam >> 16) & 0xFFFFu);
}

// A point as two signed 16-bit halves, x low, as stylus messages carry it.
constexpr std::intptr_t PackPoint(gdi::Point p) {
  const auto x = static_cast<std::uint16_t>(p.x);
  const auto y = static_cast<std::uint16_t>(p.y);
  return static_cast<std::intptr_t>((std::uint32_t{y} << 16) | x);
}
constexpr gdi::Point UnpackPoint(std::intptr_t lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  return {static_cast<std::int16_t>(bits & 0xFFFFu), static_cast<std::int16_t>(bits >> 16)};
}

// A size as two unsigned 16-bit halves, width low, as WM_SIZE carries it.
constexpr std::intptr_t PackSize(int cx, int cy) {
  return static_cast<std::intptr_t>((std::uint32_t{static_cast<std::uint16_t>(cy)} << 16) |
                                    static_cast<std::uint16_t>(cx));
}

}  // namespace window
