// The colours the screens are painted in, by the names the screens use.
#pragma once

#include "platform/gdi/color.h"

namespace ui {

inline constexpr gdi::Color BLACK = gdi::Rgb(0, 0, 0);
inline constexpr gdi::Color WHITE = gdi::Rgb(255, 255, 255);
inline constexpr gdi::Color GREY = gdi::Rgb(96, 96, 96);
inline constexpr gdi::Color NAVY = gdi::Rgb(0, 0, 128);
inline constexpr gdi::Color BLUE = gdi::Rgb(0, 0, 192);
inline constexpr gdi::Color BRIGHT_BLUE = gdi::Rgb(0, 0, 255);
inline constexpr gdi::Color SKY_BLUE = gdi::Rgb(0, 192, 255);
inline constexpr gdi::Color DARK_GREEN = gdi::Rgb(0, 96, 0);
inline constexpr gdi::Color GREEN = gdi::Rgb(0, 192, 0);
inline constexpr gdi::Color BRIGHT_GREEN = gdi::Rgb(0, 255, 0);
inline constexpr gdi::Color YELLOW = gdi::Rgb(255, 255, 0);
inline constexpr gdi::Color AMBER = gdi::Rgb(255, 192, 0);
inline constexpr gdi::Color ORANGE = gdi::Rgb(255, 128, 0);
inline constexpr gdi::Color RED = gdi::Rgb(255, 0, 0);
inline constexpr gdi::Color DARK_RED = gdi::Rgb(192, 0, 0);
inline constexpr gdi::Color PURPLE = gdi::Rgb(128, 0, 128);
inline constexpr gdi::Color MAUVE = gdi::Rgb(128, 64, 128);

// The colour the main-menu pictures leave out when they are drawn.
inline constexpr gdi::Color TRANSPARENT_KEY = YELLOW;

}  // namespace ui
