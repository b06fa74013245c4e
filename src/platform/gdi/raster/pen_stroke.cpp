#include "platform/gdi/raster/pen_stroke.h"

#include "platform/gdi/raster/line_raster.h"

namespace gdi {

namespace {

// Pixels on, then off, from the first pixel of every line.
struct DashPattern {
  int on;
  int off;
};
constexpr DashPattern DASH{18, 6};
constexpr DashPattern DOT{3, 3};

// The pixels whose nib can reach into r.
Rect Grow(const Rect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

void StrokeLine(Canvas& canvas, const PenStyle& pen, Color gapColor, Point from, Point to) {
  const Rect& clip = canvas.Clip();
  if (clip.IsEmpty()) return;
  if (pen.width <= 1) {
    if (pen.style == PS_SOLID) {
      RasterizeLine(from, to, clip, [&](int x, int y, std::int64_t) { canvas.Plot(x, y, pen.color); });
      return;
    }
    const DashPattern pattern = pen.style == PS_DOT ? DOT : DASH;
    const std::int64_t period = pattern.on + pattern.off;
    RasterizeLine(from, to, clip, [&](int x, int y, std::int64_t step) {
      canvas.Plot(x, y, step % period < pattern.on ? pen.color : gapColor);
    });
    return;
  }
  const int low = -(pen.width / 2);
  const int high = low + pen.width;  // exclusive
  RasterizeLine(from, to, Grow(clip, pen.width), [&](int x, int y, std::int64_t) {
    canvas.Fill({x + low, y + low, x + high, y + high}, pen.color);
  });
}

}  // namespace gdi
