// Where the tests tap and what they command, as a user reaches the analyzer: the command bar's
// command numbers, the points of the start-up picture, the main menu's pictures, the station list's
// rows, the INC box, the spectrum panel and CLEAR DATA, and the identifiers of the options and
// security forms' controls.
//
// The values are the ones docs/automation.md gives, written out here rather than taken from the
// program's sources: a program that moves one fails the tests instead of taking them along.
// Points are client coordinates (x 0..239, y 0..269), each strictly inside the area it hits.
#pragma once

#include <array>

#include "platform/gdi/geometry.h"

namespace kq3test {

// The command bar's commands.
inline constexpr unsigned COMMAND_SOFT_KEY_1 = 32779;  // as the Left key
inline constexpr unsigned COMMAND_MAIN_MENU = 32773;
inline constexpr unsigned COMMAND_SOFT_KEY_2 = 32778;  // as the Up key
inline constexpr unsigned COMMAND_SNAPSHOT = 32775;
inline constexpr unsigned COMMAND_SOFT_KEY_3 = 32774;  // as the Down key
inline constexpr unsigned COMMAND_VERSION = 32776;
inline constexpr unsigned COMMAND_SOFT_KEY_4 = 32772;  // as the Right key
// The seven buttons of the command bar, left to right.
inline constexpr std::array<unsigned, 7> COMMAND_BAR_BUTTONS{COMMAND_SOFT_KEY_1, COMMAND_MAIN_MENU,
                                                             COMMAND_SOFT_KEY_2, COMMAND_SNAPSHOT,
                                                             COMMAND_SOFT_KEY_3, COMMAND_VERSION,
                                                             COMMAND_SOFT_KEY_4};

// The start-up picture opens the main menu wherever it is tapped; this is its middle.
inline constexpr gdi::Point SPLASH_TAP{120, 135};

// The main menu's pictures, each tapped inside its area.
inline constexpr gdi::Point SPECTRUM_PICTURE_TAP{115, 75};
inline constexpr gdi::Point AP_LIST_PICTURE_TAP{45, 125};
inline constexpr gdi::Point USAGE_PICTURE_TAP{155, 205};
inline constexpr gdi::Point SECURITY_PICTURE_TAP{75, 205};
inline constexpr gdi::Point UTILIZATION_PICTURE_TAP{185, 125};

// The station list's row r (1 to 5), 25 pixels high from y 95, tapped in its middle.
constexpr gdi::Point StationRowTap(int row) { return {120, 95 + 25 * (row - 1) + 12}; }
inline constexpr int STATION_ROWS_PER_PAGE = 5;

// The INC box, which counts the marker up while no GPS receiver has reported.
inline constexpr gdi::Point INC_BOX_TAP{220, 248};

// The panel under both spectrum plots: PEAK SEARCH, and the three switches of trace row n (1 to 3).
inline constexpr gdi::Point PEAK_SEARCH_TAP{25, 217};
constexpr gdi::Point LiveSwitchTap(int row) { return {85, 207 + 12 * (row - 1)}; }
constexpr gdi::Point VisibleSwitchTap(int row) { return {145, 207 + 12 * (row - 1)}; }
constexpr gdi::Point PeakHoldSwitchTap(int row) { return {205, 207 + 12 * (row - 1)}; }

// The delay spread screen's CLEAR DATA button.
inline constexpr gdi::Point CLEAR_DATA_TAP{165, 232};

// The options form's controls.
inline constexpr int CONTROL_ENABLE_LOG = 1010;
inline constexpr int CONTROL_LOG_CLEAR = 1001;
inline constexpr int CONTROL_ENABLE_SECURITY = 1011;
inline constexpr int CONTROL_ALL_STATION_MODE = 1015;
inline constexpr int CONTROL_ENABLE_TESSEL = 1016;

// The security form's controls.
inline constexpr int CONTROL_AUTH_ENTRY = 1000;
inline constexpr int CONTROL_GENERATE_AUTHORIZED = 1002;
inline constexpr int CONTROL_AUTH_LIST = 1003;
inline constexpr int CONTROL_UNAUTH_LIST = 1005;
inline constexpr int CONTROL_DELETE_AUTHORIZED = 1006;
inline constexpr int CONTROL_AUTHORIZE = 1007;
inline constexpr int CONTROL_CLEAR_AUTHORIZED = 1008;
inline constexpr int CONTROL_CLEAR_UNAUTHORIZED = 1009;
inline constexpr int CONTROL_ADD_AUTHORIZED = 1012;
inline constexpr int CONTROL_RETRIEVE_LISTS = 1013;
inline constexpr int CONTROL_SAVE_LISTS = 1014;

}  // namespace kq3test
