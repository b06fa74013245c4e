// Where things sit on the 240 x 320 display: the command bar on top, the screens' client area
// below it, and the system strip at the bottom. All rectangles are end-exclusive.
#pragma once

#include "platform/gdi/geometry.h"

namespace window {

inline constexpr int DISPLAY_WIDTH = 240;
inline constexpr int DISPLAY_HEIGHT = 320;
inline constexpr int COMMAND_BAR_HEIGHT = 26;
inline constexpr int SYSTEM_STRIP_HEIGHT = 24;
inline constexpr int CLIENT_WIDTH = DISPLAY_WIDTH;
inline constexpr int CLIENT_HEIGHT = DISPLAY_HEIGHT - COMMAND_BAR_HEIGHT - SYSTEM_STRIP_HEIGHT;  // 270

inline constexpr gdi::Rect DISPLAY_RECT{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT};
inline constexpr gdi::Rect COMMAND_BAR_RECT{0, 0, DISPLAY_WIDTH, COMMAND_BAR_HEIGHT};
// The views' client area in display coordinates; client (0, 0) is display (0, 26).
inline constexpr gdi::Rect CLIENT_AREA_RECT{0, COMMAND_BAR_HEIGHT, DISPLAY_WIDTH,
                                            COMMAND_BAR_HEIGHT + CLIENT_HEIGHT};
// The main frame covers everything above the system strip.
inline constexpr gdi::Rect FRAME_RECT{0, 0, DISPLAY_WIDTH, CLIENT_AREA_RECT.bottom};
inline constexpr gdi::Rect SYSTEM_STRIP_RECT{0, CLIENT_AREA_RECT.bottom, DISPLAY_WIDTH, DISPLAY_HEIGHT};

constexpr gdi::Point ClientToDisplay(gdi::Point client) {
  return {client.x + CLIENT_AREA_RECT.left, client.y + CLIENT_AREA_RECT.top};
}

}  // namespace window
