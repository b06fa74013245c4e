// Decodes Windows .BMP files (a BITMAPFILEHEADER, a BITMAPINFOHEADER or a later header that
// extends it, an optional palette, uncompressed rows) into packed top-down RGB.
//
// The file is outside input: every field is checked against the others and against the bytes
// actually present before a single pixel is read.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gdi/bitmap.h"

namespace gdi {

enum class DibStatus {
  Ok,
  Truncated,          // shorter than its headers, palette or rows say
  NotBmp,             // no "BM" signature
  BadHeader,          // header size, planes or offsets that do not fit together
  BadSize,            // width or height <= 0 or beyond MAX_BITMAP_SIDE
  UnsupportedFormat,  // bit depth other than 1, 4, 8, 24, or a compressed file
  BadPalette,         // more colours than the depth allows
  BadPixel,           // a palette index beyond the palette
};

// On Ok, out holds the image; otherwise out is left untouched.
DibStatus DecodeDib(std::span<const std::uint8_t> file, PixelBuffer& out);

}  // namespace gdi
