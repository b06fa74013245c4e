// The pixels of a line, computed step by step so that only the steps near a window are visited.
//
// The line from `from` to `to` has max(|dx|, |dy|) steps along its major axis; step i (0 <= i <
// steps, the end point itself being left out) is at major offset i and minor offset i * dminor /
// dmajor rounded half up, which is what Bresenham's error term yields. Since each step's pixel is
// known directly, steps whose major coordinate lies outside the window are skipped without being
// walked, and a line with end points billions of pixels away costs no more than one across it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/geometry.h"

namespace gdi {

// Products of two coordinate differences need up to 65 bits.
__extension__ using WideInt = __int128;

// Calls visit(x, y, step) for every step of the line whose pixel lies inside window.
template <class Visit>
void RasterizeLine(Point from, Point to, const Rect& window, Visit&& visit) {
  if (window.IsEmpty()) return;
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t dMajor = xMajor ? dx : dy;
  const std::int64_t dMinor = xMajor ? dy : dx;
  const std::int64_t steps = std::llabs(dMajor);
  if (steps == 0) return;
  const std::int64_t majorSign = dMajor > 0 ? 1 : -1;
  const std::int64_t minorSign = dMinor >= 0 ? 1 : -1;
  const std::int64_t majorStart = xMajor ? from.x : from.y;
  const std::int64_t minorStart = xMajor ? from.y : from.x;
  const std::int64_t windowLow = xMajor ? window.left : window.top;
  const std::int64_t windowHigh = xMajor ? window.right : window.bottom;  // exclusive
  const std::int64_t minorLow = xMajor ? window.top : window.left;
  const std::int64_t minorHigh = xMajor ? window.bottom : window.right;

  // The steps whose major coordinate majorStart + majorSign * i lies in [windowLow, windowHigh).
  std::int64_t first = majorSign > 0 ? windowLow - majorStart : majorStart - windowHigh + 1;
  std::int64_t last = majorSign > 0 ? windowHigh - majorStart : majorStart - windowLow + 1;  // exclusive
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);

  const std::int64_t absMinor = std::llabs(dMinor);
  // Differences below 2^31 (every line on a screen) keep the products within 64 bits, whose
  // division is many times cheaper than the 128-bit one far-away end points need.
  const bool narrow = steps <= INT32_MAX && absMinor <= INT32_MAX;
  for (std::int64_t i = first; i < last; ++i) {
    const std::int64_t rounded =
        narrow ? (2 * i * absMinor + steps) / (2 * steps)
               : static_cast<std::int64_t>((2 * WideInt{i} * absMinor + steps) / (2 * WideInt{steps}));
    const std::int64_t minor = minorStart + minorSign * rounded;
    if (minor < minorLow || minor >= minorHigh) continue;
    const std::int64_t major = majorStart + majorSign * i;
    const int x = static_cast<int>(xMajor ? major : minor);
    const int y = static_cast<int>(xMajor ? minor : major);
    visit(x, y, i);
  }
}

}  // namespace gdi
