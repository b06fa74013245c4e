#include "platform/gdi/raster/ellipse_raster.h"

#include <algorithm>
#include <cmath>

namespace gdi {

std::optional<Span> EllipseRow(const Rect& box, int y) {
  if (box.IsEmpty() || y < box.top || y >= box.bottom) return std::nullopt;
  // Doubles, because the box may be far larger than any coordinate product fits in an int.
  const double halfWidth = (static_cast<double>(box.right) - box.left) / 2;
  const double halfHeight = (static_cast<double>(box.bottom) - box.top) / 2;
  const double centreX = (static_cast<double>(box.left) + box.right) / 2;
  const double centreY = (static_cast<double>(box.top) + box.bottom) / 2;
  const double rowOffset = (y + 0.5 - centreY) / halfHeight;
  const double remaining = 1 - rowOffset * rowOffset;
  if (remaining < 0) return std::nullopt;
  const double reach = halfWidth * std::sqrt(remaining);
  // Pixel x is inside when its centre x + 0.5 lies within reach of the centre.
  const double first = std::max(std::ceil(centreX - reach - 0.5), static_cast<double>(box.left));
  const double end = std::min(std::floor(centreX + reach - 0.5) + 1, static_cast<double>(box.right));
  if (first >= end) return std::nullopt;
  return Span{static_cast<int>(first), static_cast<int>(end)};
}

}  // namespace gdi
