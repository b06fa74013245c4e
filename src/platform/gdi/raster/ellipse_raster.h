// The rows of an ellipse inscribed in a rectangle.
#pragma once

#include <optional>

#include "platform/gdi/geometry.h"

namespace gdi {

// A run of pixels [left, right) on one row.
struct Span {
  int left = 0;
  int right = 0;
};

// The pixels of row y whose centres lie inside the ellipse that touches the sides of box (which is
// end-exclusive like every rectangle), or nothing when the row misses it.
std::optional<Span> EllipseRow(const Rect& box, int y);

}  // namespace gdi
