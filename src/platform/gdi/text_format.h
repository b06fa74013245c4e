// DrawText format flags and text metrics.
#pragma once

namespace gdi {

inline constexpr unsigned DT_LEFT = 0x00;
inline constexpr unsigned DT_TOP = 0x00;
inline constexpr unsigned DT_CENTER = 0x01;
inline constexpr unsigned DT_RIGHT = 0x02;
// Only together with DT_SINGLELINE; alone it draws from the top, as format 0 does.
inline constexpr unsigned DT_VCENTER = 0x04;
inline constexpr unsigned DT_BOTTOM = 0x08;
// One line: '\n' is drawn as a glyph instead of breaking the line.
inline constexpr unsigned DT_SINGLELINE = 0x20;

struct TextMetrics {
  int height = 0;  // ascent + descent: the height of a character cell and of a line
  int ascent = 0;
  int descent = 0;
  int averageCharWidth = 0;
  int maxCharWidth = 0;
};

}  // namespace gdi
