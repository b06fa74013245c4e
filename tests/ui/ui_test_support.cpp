/*
 * Builds off-screen surfaces for tests and compares their pixels. CompareText draws the expected
 * text on a second surface of the same size, so one set of coordinates serves both, then scans r
 * row by row and reports the first mismatch. Pixels outside r are never compared.
 */
#include "ui_test_support.h"

#include <sstream>

#include "ui/screen_fonts.h"

namespace ui_test {

ClientSurface::ClientSurface(int width, int height) {
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateCompatibleBitmap(dc, width, height);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect({0, 0, width, height}, CLEAR);
}

bool ClientSurface::AllOf(const gdi::Rect& r, gdi::Color c, std::string* why) const {
  // An empty rectangle has no pixel to fail, so the answer is true and `why` stays untouched.
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (At(x, y) == c) continue;
      if (why) {
        std::ostringstream out;
        out << "(" << x << ", " << y << ") is " << At(x, y) << ", not " << c;
        *why = out.str();
      }
      return false;
    }
  }
  return true;
}

int ClientSurface::Count(const gdi::Rect& r, gdi::Color c) const {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += At(x, y) == c ? 1 : 0;
  }
  return n;
}

std::string CompareText(const ClientSurface& surface, std::string_view text, const gdi::Rect& r,
                        gdi::Color textColor, gdi::Color bk, TextFont font) {
  ClientSurface reference(surface.bitmap.Width(), surface.bitmap.Height());
  // Declared outside the branch so that the font still exists when DrawText runs; for
  // ContextDefault it is never created or selected.
  gdi::Font small;
  if (font == TextFont::Small) {
    ui::CreateSmallFont(small, reference.dc);
    reference.dc.SelectObject(&small);
  }
  reference.dc.FillSolidRect(r, bk);
  reference.dc.SetTextColor(textColor);
  reference.dc.DrawText(text, r, 0);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (surface.At(x, y) == reference.At(x, y)) continue;
      std::ostringstream out;
      out << "\"" << text << "\": (" << x << ", " << y << ") is " << surface.At(x, y) << ", expected "
          << reference.At(x, y);
      return out.str();
    }
  }
  return {};
}

}  // namespace ui_test
