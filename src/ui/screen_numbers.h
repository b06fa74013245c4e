// The screens' numbers, kept by the frame as the number of the screen it shows, and the
// child-window identifier every navigation switch gives a newly made screen.
#pragma once

namespace ui {

inline constexpr int SCREEN_SPLASH = 10;
inline constexpr int SCREEN_MAIN = 20;
inline constexpr int SCREEN_SPECTRUM = 30;
inline constexpr int SCREEN_SPECTRUM_CH = 40;
inline constexpr int SCREEN_STATIONS = 50;
inline constexpr int SCREEN_MULTIPATH = 60;
inline constexpr int SCREEN_DELAY_SPREAD = 70;
inline constexpr int SCREEN_GEIGER = 80;
inline constexpr int SCREEN_SECURITY = 90;
inline constexpr int SCREEN_USAGE = 110;
inline constexpr int SCREEN_UTILIZE = 120;
inline constexpr int SCREEN_OPTIONS = 130;

// The commands, the keys and most taps make their screens with this identifier; the main menu's
// pictures, the station list's rows and the start-up picture pass their own.
inline constexpr int NAVIGATION_VIEW_ID = 11;

}  // namespace ui
