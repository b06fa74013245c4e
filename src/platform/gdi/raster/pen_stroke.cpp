#include "platform/gdi/raster/pen_stroke.h"

#include "platform/gdi/raster/line_raster.h"

#include <algorithm>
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

// The pixels of a horizontal or vertical line from `from` to `to`, its end point left out: a to
// b-1 forwards, b+1 to a backwards. Counted in 64 bits, as an end may lie at either end of the int
// range; the span is then cut to `clip`, which lies inside the canvas.
Rect SpanWithoutEnd(Point from, Point to, const Rect& clip) {
  const auto first = [](std::int64_t a, std::int64_t b) { return b >= a ? a : b + 1; };
  const auto end = [](std::int64_t a, std::int64_t b) { return b >= a ? b : a + 1; };  // exclusive
  const bool horizontal = from.y == to.y;
  const std::int64_t left = horizontal ? first(from.x, to.x) : from.x;
  const std::int64_t right = horizontal ? end(from.x, to.x) : std::int64_t{from.x} + 1;
  const std::int64_t top = horizontal ? from.y : first(from.y, to.y);
  const std::int64_t bottom = horizontal ? std::int64_t{from.y} + 1 : end(from.y, to.y);
  const auto cut = [](std::int64_t v, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(v, low, high)); };
  return {cut(left, clip.left, clip.right), cut(top, clip.top, clip.bottom), cut(right, clip.left, clip.right),
          cut(bottom, clip.top, clip.bottom)};
}

}  // namespace

void StrokeLine(Canvas& canvas, const PenStyle& pen, Color gapColor, Point from, Point to) {
  const Rect& clip = canvas.Clip();
  if (clip.IsEmpty()) return;
  if (pen.width <= 1) {
    if (pen.style == PS_SOLID && (from.x == to.x || from.y == to.y)) {
      // A grid line: the pixels from `from` up to (not including) `to`, filled as one span.
      canvas.Fill(SpanWithoutEnd(from, to, clip), pen.color);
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
