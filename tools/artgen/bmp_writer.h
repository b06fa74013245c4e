// Writes a picture as a Windows .BMP file: uncompressed, bottom-up, at 4, 8 or 24 bits per pixel.
//
// The 4- and 8-bit files carry a palette of exactly the colours the picture uses, in a fixed order
// (most used first, ties by colour value), so the same picture always gives the same bytes. A
// picture with more colours than the depth allows is refused rather than quietly changed: the
// drawings choose their colours so that the scales the program reads stay exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"

namespace artgen {

// The file's bytes in out; an empty string on success, else why not.
std::string EncodeBmp(const gdi::Bitmap& picture, int bitsPerPixel, std::vector<std::uint8_t>& out);

}  // namespace artgen
