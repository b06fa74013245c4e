/*
 * Ties each button's picture and label to a tap area, a board mode and the screen to open, all in
 * one constant table, and finds the row under a tapped point. Callers get a pointer into that
 * table, never a copy to free.
 */
#include "screens/main_menu_buttons.h"

#include "model/board_mode.h"
#include "ui/bitmap_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace screens {
namespace {

// For an area from 20 to 70 across, x counts from 21 to 69; 20 and 70 themselves miss.
bool InsideOpen(const gdi::Rect& area, gdi::Point p) {
  return p.x > area.left && p.x < area.right && p.y > area.top && p.y < area.bottom;
}

// Row positions in the table below: both must keep the same order, or a tap opens another button's
// screen.
enum ButtonIndex { AP_LIST, UTILIZATION, SPECTRUM, SECURITY, USAGE };

}  // namespace

// The spectrum button's tap area sits 5 pixels above its picture; the others match theirs.
const std::array<MenuButton, MENU_BUTTONS> MENU_BUTTONS_IN_DRAWING_ORDER{{
    {ui::IDB_MENU_AP_LIST, {20, 100, 70, 150}, "AP LIST", {25, 80, 75, 95}, {20, 100, 70, 150}, model::MODE_SCAN_ALL,
     ui::STATIONS_CLASS, ui::NAVIGATION_VIEW_ID, ui::SCREEN_STATIONS},
    {ui::IDB_MENU_UTILIZATION, {160, 100, 210, 150}, "UTILIZATION", {160, 80, 230, 95}, {160, 100, 210, 150},
     model::MODE_UTILIZATION, ui::UTILIZE_CLASS, 14, ui::SCREEN_UTILIZE},
    {ui::IDB_MENU_SPECTRUM, {90, 55, 140, 105}, "SPECTRUM", {90, 35, 145, 50}, {90, 50, 140, 100},
     model::MODE_BAND_SPECTRUM, ui::SPECTRUM_CLASS, 10, ui::SCREEN_SPECTRUM},
    {ui::IDB_MENU_SECURITY, {50, 180, 100, 230}, "SECURITY", {50, 160, 100, 175}, {50, 180, 100, 230},
     model::MODE_IDLE, ui::SECURITY_CLASS, 13, ui::SCREEN_SECURITY},
    {ui::IDB_MENU_USAGE, {130, 180, 180, 230}, "USAGE", {137, 160, 193, 175}, {130, 180, 180, 230}, model::MODE_USAGE,
     ui::USAGE_CLASS, 12, ui::SCREEN_USAGE},
}};

const MenuButton* MenuButtonAt(gdi::Point point) {
  // With the present rectangles no two tap areas overlap, so the order decides nothing until some
  // do.
  constexpr ButtonIndex kTapOrder[] = {SPECTRUM, AP_LIST, USAGE, SECURITY, UTILIZATION};
  for (ButtonIndex index : kTapOrder) {
    const MenuButton& button = MENU_BUTTONS_IN_DRAWING_ORDER[index];
    if (InsideOpen(button.tapArea, point)) return &button;
  }
  return nullptr;
}

}  // namespace screens
