// The command bar's seven commands, in the order of its buttons. The four soft-key commands are
// the twins of the arrow keys under the screen: soft key 1 is Left, 2 Up, 3 Down, 4 Right.
#pragma once

namespace ui {

inline constexpr unsigned ID_SOFT_LEFT = 32779;   // soft key 1 (VK_LEFT)
inline constexpr unsigned ID_MAIN_MENU = 32773;   // "Main Menu"
inline constexpr unsigned ID_SOFT_UP = 32778;     // soft key 2 (VK_UP)
inline constexpr unsigned ID_SNAPSHOT = 32775;    // "Snapshot of Current Screen"
inline constexpr unsigned ID_SOFT_DOWN = 32774;   // soft key 3 (VK_DOWN)
inline constexpr unsigned ID_VERSION = 32776;     // the version message box
inline constexpr unsigned ID_SOFT_RIGHT = 32772;  // soft key 4 (VK_RIGHT)

}  // namespace ui
