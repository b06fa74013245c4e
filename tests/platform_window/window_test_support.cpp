/*
 * Assembles a .BMP file in memory by appending header fields and then pixel rows through one
 * little-endian writer, and reads single pixels back from a bitmap. The order of the appends is
 * the file layout, so none of them can move.
 */
#include "window_test_support.h"

namespace window_test {

namespace {

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> MakeBmp(int width, int height, gdi::Color fill, gdi::Color topLeft) {
  // Rows are padded to a multiple of 4 bytes: width 3 gives 9 bytes of pixels in a 12-byte row.
  const auto rowBytes = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  constexpr std::uint32_t HEADERS = 14 + 40;
  std::vector<std::uint8_t> bmp;
  bmp.push_back('B');
  bmp.push_back('M');
  PutLe(bmp, HEADERS + pixelBytes, 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, HEADERS, 4);
  PutLe(bmp, 40, 4);
  PutLe(bmp, static_cast<std::uint32_t>(width), 4);
  PutLe(bmp, static_cast<std::uint32_t>(height), 4);  // bottom-up
  PutLe(bmp, 1, 2);
  PutLe(bmp, 24, 2);
  PutLe(bmp, 0, 4);
  PutLe(bmp, pixelBytes, 4);
  PutLe(bmp, 2835, 4);
  PutLe(bmp, 2835, 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, 0, 4);
  // The bottom row is stored first, so topLeft lands in the last row written.
  for (int row = height - 1; row >= 0; --row) {
    std::uint32_t written = 0;
    for (int x = 0; x < width; ++x) {
      const gdi::Color c = (row == 0 && x == 0) ? topLeft : fill;
      bmp.push_back(c.b);
      bmp.push_back(c.g);
      bmp.push_back(c.r);
      written += 3;
    }
    for (; written < rowBytes; ++written) bmp.push_back(0);
  }
  return bmp;
}

gdi::Color PixelAt(const gdi::Bitmap& bitmap, int x, int y) { return bitmap.GetPixel(x, y); }

}  // namespace window_test
