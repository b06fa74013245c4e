#include "platform/gdi/raster/pen_stroke.h"

#include "platform/gdi/raster/line_raster.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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

// The pixels of a horizontal or vertical line from `from` to `to`, its end point left out.
Rect SpanWithoutEnd(Point from, Point to) {
  const auto span = [](int a, int b, int& low, int& high) {
    // b > a covers a .. b-1, b < a covers b+1 .. a; both as [low, high).
    const std::int64_t lo = b >= a ? std::int64_t{a} : std::int64_t{b} + 1;
    const std::int64_t hi = b >= a ? std::int64_t{b} : std::int64_t{a} + 1;
    low = static_cast<int>(std::clamp<std::int64_t>(lo, INT_MIN, INT_MAX));
    high = static_cast<int>(std::clamp<std::int64_t>(hi, INT_MIN, INT_MAX));
  };
  Rect r;
  if (from.y == to.y) {
    span(from.x, to.x, r.left, r.right);
    r.top = from.y;
    r.bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{from.y} + 1, INT_MAX));
  } else {
    span(from.y, to.y, r.top, r.bottom);
    r.left = from.x;
    r.right = static_cast<int>(std::min<std::int64_t>(std::int64_t{from.x} + 1, INT_MAX));
  }
  return r;
}

}  // namespace

void StrokeLine(Canvas& canvas, const PenStyle& pen, Color gapColor, Point from, Point to) {
  const Rect& clip = canvas.Clip();
  if (clip.IsEmpty()) return;
  if (pen.width <= 1) {
    if (pen.style == PS_SOLID && (from.x == to.x || from.y == to.y)) {
      // A grid line: the pixels from `from` up to (not including) `to`, filled as one span.
      canvas.Fill(SpanWithoutEnd(from, to), pen.color);
      return;
    }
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
