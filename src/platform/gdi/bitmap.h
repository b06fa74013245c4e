// A 24-bit RGB image: the off-screen framebuffer, the screens' memory bitmaps and the pictures
// decoded from .BMP resources.
//
// Pixels are packed R, G, B, three bytes each, rows top-down with no padding, so the frontends can
// hand Bits() straight to a window texture or a PNG writer. The pixels are shared with every device
// context the bitmap is selected into, so a context keeps drawing safely after the bitmap object
// itself has been destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/object_anchor.h"

namespace gdi {

class Dc;

inline constexpr int MAX_BITMAP_SIDE = 4096;
inline constexpr int BYTES_PER_PIXEL = 3;

// The pixel store behind a bitmap.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // width * height * BYTES_PER_PIXEL

  int Stride() const { return width * BYTES_PER_PIXEL; }
  Rect Bounds() const { return {0, 0, width, height}; }
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() = default;

  // A black image. Fails, leaving the bitmap invalid, for a side <= 0 or > MAX_BITMAP_SIDE.
  bool CreateBitmap(int width, int height);
  // The same; every context here is 24-bit, so the bitmap is too whatever dc is.
  bool CreateCompatibleBitmap(Dc& dc, int width, int height);
  // Decodes a whole Windows .BMP file (1, 4, 8 or 24 bits per pixel, uncompressed, bottom-up or
  // top-down). Anything truncated or inconsistent fails and leaves the bitmap invalid.
  bool LoadDib(std::span<const std::uint8_t> bmpFile);
  void DeleteObject();

  bool IsValid() const { return pixels_ != nullptr; }
  int Width() const { return pixels_ ? pixels_->width : 0; }
  int Height() const { return pixels_ ? pixels_->height : 0; }
  Size GetSize() const { return {Width(), Height()}; }

  // Outside the image GetPixel answers black and SetPixel does nothing.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);

  // Packed RGB rows, top-down; nullptr when invalid.
  const std::uint8_t* Bits() const { return pixels_ ? pixels_->bytes.data() : nullptr; }
  int Stride() const { return pixels_ ? pixels_->Stride() : 0; }

  // The shared pixel store, for device contexts. Null when invalid.
  const std::shared_ptr<PixelBuffer>& Pixels() const { return pixels_; }

  // Used by Dc::SelectObject.
  ObjectAnchor<Bitmap>& Anchor() { return anchor_; }

 private:
  std::shared_ptr<PixelBuffer> pixels_;
  ObjectAnchor<Bitmap> anchor_;
};

}  // namespace gdi
