// What the toolkit's tests share: a 240 x 270 off-screen client area to draw into and probe, and a
// reference rendering of a text, so a test can say "this rectangle shows exactly that text".
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"

namespace gdi {
inline std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gdi

namespace ui_test {

// A memory context over a bitmap of the client size, cleared to a colour no screen uses.
class ClientSurface {
 public:
  static constexpr gdi::Color CLEAR = gdi::Rgb(10, 20, 30);

  explicit ClientSurface(int width = 240, int height = 270);
  gdi::Color At(int x, int y) const { return bitmap.GetPixel(x, y); }
  // Whether every pixel of r has the colour; the first that does not is described in `why`.
  bool AllOf(const gdi::Rect& r, gdi::Color c, std::string* why = nullptr) const;
  int Count(const gdi::Rect& r, gdi::Color c) const;

  gdi::Dc dc;
  gdi::Bitmap bitmap;
};

// Names parameterised cases after their `name` field.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

enum class TextFont { Small, ContextDefault };

// An empty string when r of `surface` shows exactly the text drawn with format 0 in the given
// colours and font over a background of `bk`; else where it differs.
std::string CompareText(const ClientSurface& surface, std::string_view text, const gdi::Rect& r,
                        gdi::Color textColor, gdi::Color bk, TextFont font);

}  // namespace ui_test
