/*
 * Creates, decodes and accesses the pixel store that a bitmap shares with its device contexts.
 * CreateBitmap and LoadDib drop the old store first and install the new one only when it is
 * complete, so a failure leaves the bitmap invalid.
 */
#include "platform/gdi/bitmap.h"

#include <utility>

#include "platform/gdi/dib_decoder.h"

namespace gdi {

Bitmap::Bitmap(Bitmap&& other) noexcept : pixels_(std::move(other.pixels_)) { anchor_.MoveFrom(other.anchor_, this); }

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    pixels_ = std::move(other.pixels_);
    anchor_.MoveFrom(other.anchor_, this);
  }
  return *this;
}

// A new store each time: a context that still has the old one selected keeps drawing into it.
bool Bitmap::CreateBitmap(int width, int height) {
  pixels_.reset();
  if (width <= 0 || height <= 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) return false;
  auto pixels = std::make_shared<PixelBuffer>();
  pixels->width = width;
  pixels->height = height;
  // Widened before multiplying; the largest image, 4096 by 4096, takes 50331648 bytes.
  pixels->bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BYTES_PER_PIXEL, 0);
  pixels_ = std::move(pixels);
  return true;
}

bool Bitmap::CreateCompatibleBitmap(Dc& /*dc*/, int width, int height) { return CreateBitmap(width, height); }

bool Bitmap::LoadDib(std::span<const std::uint8_t> bmpFile) {
  pixels_.reset();
  auto pixels = std::make_shared<PixelBuffer>();
  if (DecodeDib(bmpFile, *pixels) != DibStatus::Ok) return false;
  pixels_ = std::move(pixels);
  return true;
}

// Gives up only this bitmap's share; the pixels live on while a context still holds them.
void Bitmap::DeleteObject() { pixels_.reset(); }

Color Bitmap::GetPixel(int x, int y) const {
  if (!pixels_ || !pixels_->Bounds().Contains({x, y})) return Color{};
  // Row offset plus three bytes per pixel: in an image 10 wide, (2, 1) lies at 1 * 30 + 2 * 3 =
  // 36.
  const std::uint8_t* p = pixels_->bytes.data() + static_cast<std::size_t>(y) * pixels_->Stride() + x * BYTES_PER_PIXEL;
  return Color{p[0], p[1], p[2]};
}

void Bitmap::SetPixel(int x, int y, Color color) {
  if (!pixels_ || !pixels_->Bounds().Contains({x, y})) return;
  std::uint8_t* p = pixels_->bytes.data() + static_cast<std::size_t>(y) * pixels_->Stride() + x * BYTES_PER_PIXEL;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
}

}  // namespace gdi
