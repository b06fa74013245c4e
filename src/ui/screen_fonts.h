// The three fonts of the screens, all of the face "System".
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"

namespace ui {

inline constexpr char SYSTEM_FACE[] = "System";
inline constexpr int SMALL_FONT_TENTHS_OF_POINT = 80;
inline constexpr int BOLD_10_HEIGHT = 10;
inline constexpr int BOLD_12_HEIGHT = 12;

// The 8-point font, made for the context it will be drawn into.
bool CreateSmallFont(gdi::Font& font, gdi::Dc& dc);
// The 10- or 12-pixel bold font: a logical font of that height, weight 700, everything else zero.
bool CreateBoldFont(gdi::Font& font, int height);

}  // namespace ui
