// A clipped window onto a pixel store, addressed in a device context's coordinates.
//
// Everything a context draws ends here, and every write is checked against the clip rectangle,
// so no rasteriser can write outside the bitmap whatever coordinates it is given.
#pragma once

#include <cstddef>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/geometry.h"

namespace gdi {

class Canvas {
 public:
  Canvas() = default;  // draws nothing
  // clipInStore is cut to the store's bounds; origin is where the context's (0, 0) lies in it.
  Canvas(PixelBuffer* store, Point origin, const Rect& clipInStore);

  // The drawable area in context coordinates; empty when nothing can be drawn.
  const Rect& Clip() const { return clip_; }

  void Fill(const Rect& rect, Color color);
  void Plot(int x, int y, Color color);
  // Black outside the clip.
  Color Get(int x, int y) const;

  // Direct access for loops that have already clipped: (x, y) must lie inside Clip().
  std::uint8_t* At(int x, int y) const {
    const std::size_t row = static_cast<std::size_t>(y + origin_.y);
    const std::size_t column = static_cast<std::size_t>(x + origin_.x);
    return store_->bytes.data() + row * static_cast<std::size_t>(store_->Stride()) + column * BYTES_PER_PIXEL;
  }

 private:
  PixelBuffer* store_ = nullptr;
  Point origin_{};
  Rect clip_{};
};

inline void WritePixel(std::uint8_t* p, Color color) {
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
}

inline Color ReadPixel(const std::uint8_t* p) { return Color{p[0], p[1], p[2]}; }

}  // namespace gdi
