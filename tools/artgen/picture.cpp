/*
 * Draws into a bitmap through a drawing context, and pixel by pixel where the context is not
 * enough. Text is first rendered into a scratch bitmap on a key colour, then only the pixels that
 * differ from the key are copied, turned or magnified onto the picture. The smooth shapes each
 * supply a bounding box and an inside test to FillShape, which does the sampling and blending.
 * Everything paints over what is already there, so the order of calls decides the result.
 */
#include "artgen/picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text_format.h"

namespace artgen {
namespace {

// A colour no drawing uses, so that the cells around glyphs can be told from the glyphs.
constexpr gdi::Color kCellKey = gdi::Rgb(1, 2, 3);
// A 4 x 4 grid gives 16 samples per pixel, so coverage goes in steps of 1/16.
constexpr int kSamples = 4;  // per side, for the smooth shapes

gdi::Font MakeFont(Face face) {
  gdi::Font font;
  gdi::LogFont logFont;
  logFont.faceName = "System";
  switch (face) {
    case Face::Small:
      font.CreatePointFont(80, "System");
      return font;
    case Face::SmallBold:
      // The small font is made first only to learn its height in pixels; the bold one is then
      // created at that same height.
      font.CreatePointFont(80, "System");
      logFont.height = font.Height();
      logFont.weight = gdi::FW_BOLD;
      break;
    case Face::Bold10:
      logFont.height = 10;
      logFont.weight = gdi::FW_BOLD;
      break;
    case Face::Bold12:
      logFont.height = 12;
      logFont.weight = gdi::FW_BOLD;
      break;
  }
  font.CreateFontIndirect(logFont);
  return font;
}

// The text drawn on the key colour in a bitmap of its own size.
gdi::Bitmap RenderGlyphs(std::string_view text, Face face, gdi::Color color) {
  gdi::Font font = MakeFont(face);
  const gdi::Size size = font.GetTextExtent(text);
  gdi::Bitmap glyphs;
  // An empty text can measure zero, so each side is kept to at least one pixel to give a usable
  // bitmap.
  glyphs.CreateBitmap(std::max(size.cx, 1), std::max(size.cy, 1));
  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&glyphs);
  dc.SelectObject(&font);
  dc.FillSolidRect({0, 0, glyphs.Width(), glyphs.Height()}, kCellKey);
  dc.SetTextColor(color);
  // The text background must be the key colour too, or the cells around the letters would pass for
  // glyph pixels in the callers' comparison.
  dc.SetBkColor(kCellKey);
  dc.DrawText(text, {0, 0, glyphs.Width(), glyphs.Height()}, gdi::DT_SINGLELINE);
  return glyphs;
}

}  // namespace

gdi::Color Mix(gdi::Color a, gdi::Color b, double part) {
  part = std::clamp(part, 0.0, 1.0);
  auto channel = [part](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * part));
  };
  return gdi::Rgb(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

// The bitmap has to exist and be selected into the context before Fill, which draws through that
// context.
Picture::Picture(int width, int height, gdi::Color fill) {
  bitmap_.CreateBitmap(width, height);
  dc_.CreateCompatibleDC(nullptr);
  dc_.SelectObject(&bitmap_);
  Fill({0, 0, width, height}, fill);
}

void Picture::Fill(const gdi::Rect& r, gdi::Color c) { dc_.FillSolidRect(r, c); }

void Picture::Frame(const gdi::Rect& r, gdi::Color c) {
  gdi::Brush brush;
  brush.CreateSolidBrush(c);
  dc_.FrameRect(r, &brush);
}

void Picture::HLine(int x0, int x1, int y, gdi::Color c, int on, int off) {
  for (int x = x0; x < x1; ++x) {
    // With on = 3 and off = 2, offsets 0 to 2 from x0 are drawn and 3 and 4 skipped. The on == 0
    // test comes first because the default 0, 0 means a solid line and would otherwise divide by
    // zero.
    if (on == 0 || (x - x0) % (on + off) < on) Set(x, y, c);
  }
}

void Picture::VLine(int x, int y0, int y1, gdi::Color c, int on, int off) {
  for (int y = y0; y < y1; ++y) {
    if (on == 0 || (y - y0) % (on + off) < on) Set(x, y, c);
  }
}

gdi::Size Picture::Measure(std::string_view text, Face face) { return MakeFont(face).GetTextExtent(text); }

// Any pixel that is not the key is set to the full text colour. A text colour equal to kCellKey
// would therefore draw nothing.
void Picture::Text(std::string_view text, int x, int y, gdi::Color color, Face face) {
  const gdi::Bitmap glyphs = RenderGlyphs(text, face, color);
  for (int gy = 0; gy < glyphs.Height(); ++gy) {
    for (int gx = 0; gx < glyphs.Width(); ++gx) {
      if (glyphs.GetPixel(gx, gy) != kCellKey) Set(x + gx, y + gy, color);
    }
  }
}

void Picture::TextCentred(std::string_view text, int centreX, int y, gdi::Color color, Face face) {
  Text(text, centreX - Measure(text, face).cx / 2, y, color, face);
}

void Picture::TextUp(std::string_view text, int x, int bottom, gdi::Color color, Face face) {
  const gdi::Bitmap glyphs = RenderGlyphs(text, face, color);
  // A quarter turn counter-clockwise: glyph column gx becomes row bottom - 1 - gx, glyph row gy
  // becomes column x + gy.
  for (int gy = 0; gy < glyphs.Height(); ++gy) {
    for (int gx = 0; gx < glyphs.Width(); ++gx) {
      // With bottom = 100, glyph column 0 lands on row 99 and column 5 on row 94, so the text
      // climbs.
      if (glyphs.GetPixel(gx, gy) != kCellKey) Set(x + gy, bottom - 1 - gx, color);
    }
  }
}

void Picture::TextLarge(std::string_view text, int x, int y, int scale, gdi::Color color, Face face) {
  const gdi::Bitmap glyphs = RenderGlyphs(text, face, color);
  for (int gy = 0; gy < glyphs.Height(); ++gy) {
    for (int gx = 0; gx < glyphs.Width(); ++gx) {
      if (glyphs.GetPixel(gx, gy) == kCellKey) continue;
      // Each glyph pixel becomes a scale x scale block: at scale 3, pixel (2, 1) covers columns x
      // + 6 to x + 8 and rows y + 3 to y + 5.
      Fill({x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale}, color);
    }
  }
}

// The box is cut to the picture first, so shapes may hang over the edge. Anything the inside test
// accepts beyond bounds is not drawn, so bounds must enclose the whole shape.
void Picture::FillShape(const gdi::Rect& bounds, const std::function<bool(double, double)>& inside, gdi::Color c) {
  const gdi::Rect area = bounds.Intersect({0, 0, Width(), Height()});
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of the sub-cells, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel, so a whole-number edge falls between samples.
          hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
        }
      }
      if (hits == 0) continue;
      // Blends with the pixel already there: 8 hits of 16 move it halfway to c. Drawing the same
      // edge twice therefore makes it heavier.
      Set(x, y, Mix(At(x, y), c, static_cast<double>(hits) / (kSamples * kSamples)));
    }
  }
}

namespace {
gdi::Rect BoundsOf(double left, double top, double right, double bottom) {
  return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(right)) + 1,
          static_cast<int>(std::ceil(bottom)) + 1};
}
}  // namespace

void Picture::Disc(double cx, double cy, double r, gdi::Color c) {
  FillShape(BoundsOf(cx - r, cy - r, cx + r, cy + r),
            [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c);
}

void Picture::Arc(double cx, double cy, double r0, double r1, double a0, double a1, gdi::Color c) {
  FillShape(BoundsOf(cx - r1, cy - r1, cx + r1, cy + r1),
            [=](double x, double y) {
              const double dx = x - cx;
              // Rows grow downwards, so the difference is flipped to make 90 degrees point up.
              const double dy = cy - y;
              const double d2 = dx * dx + dy * dy;
              if (d2 < r0 * r0 || d2 > r1 * r1) return false;
              double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
              // atan2 gives -180 to 180, so angles below a0 are moved up one turn: for a band from
              // 140 to 235, -150 becomes 210 and is inside. Only one turn is added, so a0 and a1
              // must suit that range.
              if (a < a0) a += 360.0;
              return a >= a0 && a <= a1;
            },
            c);
}

void Picture::Line(PointF a, PointF b, double width, gdi::Color c) {
  const double h = width / 2;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  FillShape(BoundsOf(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h),
            [=](double x, double y) {
              // t is how far along the line the nearest point lies. Clamping it to 0..1 gives
              // round ends, and a zero-length line uses t = 0 and becomes a disc of the given
              // width.
              double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
              t = std::clamp(t, 0.0, 1.0);
              const double px = a.x + t * dx - x;
              const double py = a.y + t * dy - y;
              return px * px + py * py <= h * h;
            },
            c);
}

void Picture::Polygon(const std::vector<PointF>& points, gdi::Color c) {
  if (points.size() < 3) return;
  double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  for (const PointF& p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  FillShape(BoundsOf(left, top, right, bottom),
            [&points](double x, double y) {
              bool in = false;
              for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const PointF& p = points[i];
                const PointF& q = points[j];
                // Counts the edges crossed to the right of the sample; an odd number means inside,
                // so doubly covered areas of a self-crossing outline stay empty. The first
                // condition also rules out horizontal edges, which keeps the divisor from being
                // zero.
                if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
              }
              return in;
            },
            c);
}

void Picture::RoundRect(double left, double top, double right, double bottom, double radius, gdi::Color c) {
  FillShape(BoundsOf(left, top, right, bottom),
            [=](double x, double y) {
              if (x < left || x > right || y < top || y > bottom) return false;
              // Finds the nearest point of the rectangle inset by the radius. Along the straight
              // sides one distance is zero; only the corners are rounded off. The radius may be at
              // most half of either side, since clamp needs its low bound not above its high one.
              const double cx = std::clamp(x, left + radius, right - radius);
              const double cy = std::clamp(y, top + radius, bottom - radius);
              return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
            },
            c);
}

void Picture::Gradient(const gdi::Rect& r, gdi::Color top, gdi::Color bottom) {
  for (int y = r.top; y < r.bottom; ++y) {
    // Dividing by the height less one gives the last row exactly the bottom colour: five rows get
    // 0, 0.25, 0.5, 0.75 and 1. A single row takes the top colour.
    const double part = r.Height() > 1 ? static_cast<double>(y - r.top) / (r.Height() - 1) : 0.0;
    HLine(r.left, r.right, y, Mix(top, bottom, part));
  }
}

Picture UnstretchRows(const Picture& shown, int storedHeight) {
  Picture stored(shown.Width(), storedHeight, gdi::Rgb(0, 0, 0));
  const int shownHeight = shown.Height();
  for (int row = 0; row < storedHeight; ++row) {
    // The shown row nearest to this stored row, for rows the stretch never reads.
    int source = row * shownHeight / storedHeight;
    // Inverts the stretch, in which shown row y reads stored row y * storedHeight / shownHeight.
    // Going from 215 to 240, shown rows 0 and 1 both read stored row 0, and the later one, 1,
    // supplies it. Going from 320 to 270, stored row 6 is not read at all and keeps the estimate 6
    // * 270 / 320 = 5.
    for (int y = 0; y < shownHeight; ++y) {
      if (y * storedHeight / shownHeight == row) source = y;
    }
    for (int x = 0; x < shown.Width(); ++x) stored.Set(x, row, shown.At(x, source));
  }
  return stored;
}

}  // namespace artgen
