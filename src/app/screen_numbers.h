// The screens' numbers, kept by the main frame in m_currentScreen.
#pragma once

namespace app {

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

}  // namespace app
