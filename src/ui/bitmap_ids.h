// The numbers and names of the program's bitmap resources that the screens draw. (The tool-bar
// strip, 128, and the start-up picture, 131, belong to the application shell: app_resources.h.)
#pragma once

namespace ui {

inline constexpr int IDB_MENU_UTILIZATION = 133;  // main-menu pictures, yellow is transparent
inline constexpr int IDB_MENU_SPECTRUM = 134;
inline constexpr int IDB_MENU_USAGE = 135;
inline constexpr int IDB_MENU_AP_LIST = 136;
inline constexpr int IDB_MENU_SECURITY = 137;
inline constexpr int IDB_GRATICULE = 138;                 // the spectrum screens' grid and dBm scale
inline constexpr int IDB_DELAY_SPREAD_BACKGROUND = 142;   // 240 x 215, drawn stretched to 240 x 240
inline constexpr int IDB_MULTIPATH_BACKGROUND = 145;      // 240 x 215, drawn stretched to 240 x 240
inline constexpr int IDB_RED_HEART = 219;
inline constexpr int IDB_WHITE_HEART = 220;

inline constexpr char LOG_CLEAR_UP_BITMAP[] = "LOGCLEARU";
inline constexpr char LOG_CLEAR_DOWN_BITMAP[] = "LOGCLEARD";

}  // namespace ui
