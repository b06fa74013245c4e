// Builds Windows .BMP files in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/color.h"

namespace gdi_test {

// Describes a picture that MakeBmp turns into the bytes of an uncompressed BMP file: headers, then
// palette, then pixel rows. At 24 bits it asks color for each pixel and at other depths index, so
// the matching callback must be set or the call throws. Both callbacks use top-down coordinates,
// and MakeBmp does any flipping. The offsets let a test take a finished file and overwrite one
// field with PutU16 or PutU32.
struct BmpSpec {
  int width = 0;
  int height = 0;
  int bitCount = 24;
  bool topDown = false;
  std::vector<gdi::Color> palette;  // for 1, 4 and 8 bits
  // The palette index (paletted depths) of each pixel, in top-down coordinates.
  std::function<unsigned(int x, int y)> index;
  // The colour of each pixel at 24 bits, in top-down coordinates.
  std::function<gdi::Color(int x, int y)> color;
};

// Field offsets in the file, for tests that damage them.
inline constexpr std::size_t BMP_FILE_SIZE = 2;
inline constexpr std::size_t BMP_PIXEL_OFFSET = 10;
inline constexpr std::size_t BMP_INFO_SIZE = 14;
inline constexpr std::size_t BMP_WIDTH = 18;
inline constexpr std::size_t BMP_HEIGHT = 22;
inline constexpr std::size_t BMP_PLANES = 26;
inline constexpr std::size_t BMP_BIT_COUNT = 28;
// MakeBmp leaves this field at 0, which means uncompressed.
inline constexpr std::size_t BMP_COMPRESSION = 30;
inline constexpr std::size_t BMP_COLORS_USED = 46;
// 14 bytes of file header and 40 of info header; the palette follows.
inline constexpr std::size_t BMP_HEADERS = 54;

inline void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Little-endian: 0x12345678 is stored as 78 56 34 12. Four bytes from at must exist, as nothing
// checks the range.
inline void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}

inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4
  // = 12 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(spec.width) * spec.bitCount + 31) / 32 * 4;
  const std::size_t paletteBytes = spec.palette.size() * 4;
  const std::size_t pixelOffset = BMP_HEADERS + paletteBytes;
  // The zero fill supplies the padding, the unset header fields and the clear bits that the
  // paletted pixels are merged into.
  std::vector<std::uint8_t> file(pixelOffset + rowBytes * spec.height, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, BMP_FILE_SIZE, static_cast<std::uint32_t>(file.size()));
  PutU32(file, BMP_PIXEL_OFFSET, static_cast<std::uint32_t>(pixelOffset));
  PutU32(file, BMP_INFO_SIZE, 40);
  PutU32(file, BMP_WIDTH, static_cast<std::uint32_t>(spec.width));
  // A negative height marks rows stored top-down.
  PutU32(file, BMP_HEIGHT, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
  PutU16(file, BMP_PLANES, 1);
  PutU16(file, BMP_BIT_COUNT, static_cast<std::uint32_t>(spec.bitCount));
  PutU32(file, BMP_COLORS_USED, static_cast<std::uint32_t>(spec.palette.size()));
  for (std::size_t i = 0; i < spec.palette.size(); ++i) {
    file[BMP_HEADERS + 4 * i] = spec.palette[i].b;
    file[BMP_HEADERS + 4 * i + 1] = spec.palette[i].g;
    file[BMP_HEADERS + 4 * i + 2] = spec.palette[i].r;
  }
  for (int y = 0; y < spec.height; ++y) {
    // Bottom-up files store the last row first: with height 3, y 0 goes to stored row 2.
    const int storedRow = spec.topDown ? y : spec.height - 1 - y;
    std::uint8_t* row = file.data() + pixelOffset + rowBytes * storedRow;
    for (int x = 0; x < spec.width; ++x) {
      if (spec.bitCount == 24) {
        const gdi::Color c = spec.color(x, y);
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
        continue;
      }
      const unsigned index = spec.index(x, y);
      const std::size_t bit = static_cast<std::size_t>(x) * spec.bitCount;
      // The leftmost pixel takes the highest bits: at 4 bits x 0 is shifted by 4 and x 1 by 0.
      const unsigned shift = 8u - static_cast<unsigned>(spec.bitCount) - static_cast<unsigned>(bit % 8);
      // Merging keeps the neighbours in the same byte. An index too large for the depth would
      // spill into them.
      row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | index << shift);
    }
  }
  return file;
}

}  // namespace gdi_test
