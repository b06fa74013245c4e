// Helpers for the drawing tests: a memory context drawing into its own bitmap, and colour names.
#pragma once

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace gdi {

// So that failed colour comparisons print readable values.
inline std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
inline std::ostream& operator<<(std::ostream& out, Point p) { return out << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace gdi

namespace gdi_test {

inline constexpr gdi::Color BLACK{0, 0, 0};
inline constexpr gdi::Color WHITE{255, 255, 255};
inline constexpr gdi::Color RED{255, 0, 0};
inline constexpr gdi::Color GREEN{0, 192, 0};
inline constexpr gdi::Color BLUE{0, 0, 192};
inline constexpr gdi::Color NAVY{0, 0, 128};
inline constexpr gdi::Color YELLOW{255, 255, 0};
inline constexpr gdi::Color GREY{96, 96, 96};

// Names parameterised cases after their `name` field, so failures say which row broke.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = info.param.name;
    for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
  }
};

// A memory context with a bitmap of the given size selected, cleared to one colour; the background
// colour is set apart from it so that opaque painting shows.
class Surface {
 public:
  Surface(int width, int height, gdi::Color clear = WHITE) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(dc, width, height);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect({0, 0, width, height}, clear);
    dc.SetBkColor(YELLOW);
  }

  gdi::Color At(int x, int y) const { return bitmap.GetPixel(x, y); }

  // How many pixels of the whole bitmap have the colour.
  int Count(gdi::Color color) const {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) n += At(x, y) == color ? 1 : 0;
    }
    return n;
  }

  // The smallest rectangle holding every pixel that is not `clear`; empty when there is none.
  gdi::Rect Touched(gdi::Color clear = WHITE) const {
    gdi::Rect box{};
    bool any = false;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        if (At(x, y) == clear) continue;
        if (!any) box = {x, y, x + 1, y + 1};
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        any = true;
      }
    }
    return box;
  }

  gdi::Dc dc;
  gdi::Bitmap bitmap;
};

}  // namespace gdi_test
