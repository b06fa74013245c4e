#include "platform/gdi/raster/canvas.h"

#include <cstring>

namespace gdi {

namespace {

// Keeps origin plus any coordinate inside the store within the int range.
constexpr int MAX_ORIGIN = 1 << 30;

}  // namespace

Canvas::Canvas(PixelBuffer* store, Point origin, const Rect& clipInStore) : store_(store), origin_(origin) {
  if (!store_ || origin.x < -MAX_ORIGIN || origin.x > MAX_ORIGIN || origin.y < -MAX_ORIGIN || origin.y > MAX_ORIGIN) {
    store_ = nullptr;
    return;
  }
  // Clip in store coordinates first, then move it into the context's, so that far-away
  // coordinates are compared, never added to.
  const Rect inStore = clipInStore.Intersect(store_->Bounds());
  clip_ = inStore.IsEmpty() ? Rect{} : inStore.Offset(-origin.x, -origin.y);
}

void Canvas::Fill(const Rect& rect, Color color) {
  const Rect area = rect.Intersect(clip_);
  if (area.IsEmpty()) return;
  // One row pixel by pixel, the others copied from it.
  std::uint8_t* first = At(area.left, area.top);
  for (int x = area.left; x < area.right; ++x) WritePixel(first + (x - area.left) * BYTES_PER_PIXEL, color);
  const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * BYTES_PER_PIXEL;
  for (int y = area.top + 1; y < area.bottom; ++y) std::memcpy(At(area.left, y), first, rowBytes);
}

void Canvas::Plot(int x, int y, Color color) {
  if (clip_.Contains({x, y})) WritePixel(At(x, y), color);
}

Color Canvas::Get(int x, int y) const { return clip_.Contains({x, y}) ? ReadPixel(At(x, y)) : Color{}; }

}  // namespace gdi
