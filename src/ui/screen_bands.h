// The fixed geometry of a screen's client area (240 x 270) and the three bands the measurement
// screens divide it into.
#pragma once

#include "platform/gdi/geometry.h"

namespace ui {

inline constexpr int CLIENT_WIDTH = 240;
inline constexpr int CLIENT_HEIGHT = 270;
inline constexpr gdi::Rect CLIENT_RECT{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};

// The screen's own drawing.
inline constexpr gdi::Rect BODY_RECT{0, 0, 240, 240};
// The clock and marker line, or the GPS line.
inline constexpr gdi::Rect STATUS_LINE_RECT{0, 240, 240, 255};
// The labels of the four hardware buttons.
inline constexpr gdi::Rect SOFT_KEY_BAR_RECT{0, 255, 240, 270};

}  // namespace ui
