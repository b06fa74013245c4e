// libFuzzer target for the .BMP decoder (built with the "fuzz" preset).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gdi/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gdi::Bitmap bitmap;
  if (bitmap.LoadDib(std::span<const std::uint8_t>(data, size))) {
    // Touch the last pixel so that a wrong size shows up as an out-of-bounds read.
    (void)bitmap.GetPixel(bitmap.Width() - 1, bitmap.Height() - 1);
  }
  return 0;
}
