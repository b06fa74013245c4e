// Where the snapshot plot puts things: the picture, the plot area and its scales, the trace
// colours. Tests probe pixels at these coordinates. Rectangles are end-exclusive.
#pragma once

#include "kq3snap/snapshot_file.h"
#include "platform/gdi/color.h"
#include "platform/gdi/geometry.h"

namespace kq3snap {

inline constexpr int PLOT_WIDTH = 720;
inline constexpr int PLOT_HEIGHT = 520;

// 2400 to 2500 MHz at 6 pixels per MHz; -100 to -30 dBm (the screen's scale) at 5 pixels per dB.
inline constexpr int AXIS_FIRST_MHZ = 2400;
inline constexpr int AXIS_LAST_MHZ = 2500;
inline constexpr int AXIS_TOP_DBM = -30;
inline constexpr int AXIS_BOTTOM_DBM = -100;
inline constexpr int GRID_STEP_MHZ = 10;
inline constexpr int GRID_STEP_DB = 10;
inline constexpr int PIXELS_PER_MHZ = 6;
inline constexpr int PIXELS_PER_DB = 5;

// Both ends of each axis are values with a pixel of their own, so the area reaches one pixel past
// the last value's offset; its frame lies on the axes' end values.
inline constexpr int PLOT_LEFT = 80;
inline constexpr int PLOT_TOP = 60;
inline constexpr gdi::Rect PLOT_AREA{PLOT_LEFT, PLOT_TOP,
                                     PLOT_LEFT + (AXIS_LAST_MHZ - AXIS_FIRST_MHZ) * PIXELS_PER_MHZ + 1,
                                     PLOT_TOP + (AXIS_TOP_DBM - AXIS_BOTTOM_DBM) * PIXELS_PER_DB + 1};

constexpr int XOfFrequency(double mhz) {
  return PLOT_AREA.left + static_cast<int>((mhz - AXIS_FIRST_MHZ) * PIXELS_PER_MHZ);
}
constexpr int XOfSample(int i) { return XOfFrequency(SampleFrequencyMhz(i)); }
// Levels beyond the scale sit on its edge, as the screen holds them.
constexpr int YOfLevel(int dbm) {
  const int held = dbm > AXIS_TOP_DBM ? AXIS_TOP_DBM : dbm < AXIS_BOTTOM_DBM ? AXIS_BOTTOM_DBM : dbm;
  return PLOT_AREA.top + (AXIS_TOP_DBM - held) * PIXELS_PER_DB;
}

// Darker than the screen's sky blue, dark red and yellow, which were chosen for a black background.
inline constexpr gdi::Color TRACE_COLORS[TRACE_COUNT] = {{0, 100, 210}, {190, 0, 0}, {205, 150, 0}};
inline constexpr gdi::Color PLOT_BACKGROUND{255, 255, 255};
inline constexpr gdi::Color GRID_COLOR{215, 215, 215};
inline constexpr gdi::Color AXIS_COLOR{0, 0, 0};
inline constexpr gdi::Color MARKER_COLOR{0, 0, 0};
inline constexpr int TRACE_PEN_WIDTH = 2;
inline constexpr int MARKER_HALF_SIZE = 6;

}  // namespace kq3snap
