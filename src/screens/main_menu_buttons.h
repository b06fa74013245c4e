// The main menu's five picture buttons: what each shows, where, and what a tap on it opens.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gdi/geometry.h"

namespace screens {

struct MenuButton {
  int bitmapId;
  gdi::Rect pictureRect;
  std::string_view label;
  gdi::Rect labelRect;
  // Open: a tap counts strictly inside it (left < x < right, top < y < bottom).
  gdi::Rect tapArea;
  std::uint8_t boardMode;
  std::string_view viewClass;
  int childId;
  int screenNumber;
};

inline constexpr int MENU_BUTTONS = 5;

// In drawing order: access point list, utilization, spectrum, security, usage.
extern const std::array<MenuButton, MENU_BUTTONS> MENU_BUTTONS_IN_DRAWING_ORDER;

// The button whose tap area holds the point, tried in the order spectrum, access point list,
// usage, security, utilization; nullptr outside every area.
const MenuButton* MenuButtonAt(gdi::Point point);

}  // namespace screens
