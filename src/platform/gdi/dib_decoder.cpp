/*
 * Decodes a BMP held in memory into a PixelBuffer, with the checks first and the pixel loop last.
 * DecodeDib takes the fixed fields from ReadHeader, then settles depth, size, palette and row
 * extent in that order, and each step leans on the ones before: the accepted depth bounds the
 * palette, and the accepted size bounds the row arithmetic. Palette indexes can only be judged
 * while unpacking, so the pixels go into a local image that is moved to the caller at the end.
 */
#include "platform/gdi/dib_decoder.h"

#include <array>

#include "platform/sys/byte_reader.h"

namespace gdi {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// Later headers (V4, V5) only add fields after the first 40 bytes; anything past this is junk.
constexpr std::uint32_t MAX_INFO_HEADER_SIZE = 1024;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::size_t PALETTE_ENTRY_SIZE = 4;  // blue, green, red, reserved

struct Header {
  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
};

// Call only once the file is known to hold both headers.
// Only after in.Covers(0, FILE_HEADER_SIZE + INFO_HEADER_SIZE).
Header ReadHeader(const sys::ByteReader& in) {
  // Offsets count from the start of the file, so an info header field sits at 14 plus its own
  // offset: width, at 4 in that header, is read at 18. The initialisers must stay in the order of
  // Header's fields.
  return Header{in.U32Le(2),  in.U32Le(10), in.U32Le(14), in.I32Le(18), in.I32Le(22),
                in.U16Le(26), in.U16Le(28), in.U32Le(30), in.U32Le(46)};
}

bool DepthSupported(std::uint16_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

Color ReadPaletteEntry(const sys::ByteReader& in, std::size_t offset) {
  return Color{in.U8(offset + 2), in.U8(offset + 1), in.U8(offset)};
}

}  // namespace

DibStatus DecodeDib(std::span<const std::uint8_t> file, PixelBuffer& out) {
  const sys::ByteReader in(file);
  // Two bytes are enough to judge the signature, so a short file of another kind gives NotBmp and
  // not Truncated.
  if (!in.Covers(0, 2)) return DibStatus::Truncated;
  if (file[0] != 'B' || file[1] != 'M') return DibStatus::NotBmp;
  if (!in.Covers(0, FILE_HEADER_SIZE + INFO_HEADER_SIZE)) return DibStatus::Truncated;
  const Header header = ReadHeader(in);
  // Only a declared size larger than the data is refused; extra bytes after the declared end are
  // accepted.
  if (header.fileSize > in.Size()) return DibStatus::Truncated;

  if (header.infoSize < INFO_HEADER_SIZE || header.infoSize > MAX_INFO_HEADER_SIZE || header.planes != 1) {
    return DibStatus::BadHeader;
  }
  // Must precede the palette code, which shifts by bitCount and treats every depth up to 8 as
  // indexed.
  if (!DepthSupported(header.bitCount) || header.compression != BI_RGB) return DibStatus::UnsupportedFormat;

  const bool topDown = header.height < 0;
  // Compared before negating, so the most negative height cannot overflow.
  if (header.width <= 0 || header.width > MAX_BITMAP_SIDE || header.height == 0 ||
      header.height < -MAX_BITMAP_SIDE || header.height > MAX_BITMAP_SIDE) {
    return DibStatus::BadSize;
  }
  const int width = header.width;
  const int height = topDown ? -header.height : header.height;

  // The palette follows the info header and must end before the rows begin.
  const std::size_t paletteOffset = FILE_HEADER_SIZE + header.infoSize;
  std::array<Color, 256> palette{};
  std::size_t paletteSize = 0;
  if (header.bitCount <= 8) {
    const std::size_t maxColors = std::size_t{1} << header.bitCount;
    // A count of 0 means a full palette, for example 16 entries at 4 bits.
    paletteSize = header.colorsUsed == 0 ? maxColors : header.colorsUsed;
    if (paletteSize > maxColors) return DibStatus::BadPalette;
    const std::size_t paletteBytes = paletteSize * PALETTE_ENTRY_SIZE;
    if (!in.Covers(paletteOffset, paletteBytes)) return DibStatus::Truncated;
    if (header.pixelOffset < paletteOffset + paletteBytes) return DibStatus::BadHeader;
    for (std::size_t i = 0; i < paletteSize; ++i) {
      palette[i] = ReadPaletteEntry(in, paletteOffset + i * PALETTE_ENTRY_SIZE);
    }
  } else if (header.pixelOffset < paletteOffset) {
    return DibStatus::BadHeader;
  }

  // Rows are padded to whole 32-bit words.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * header.bitCount + 31) / 32 * 4;
  // One check covers all rows, so no Span in the loop runs past the file. A 24-bit row 5 pixels
  // wide has 120 bits, giving 151 / 32 * 4 = 16 bytes, the last one padding.
  if (!in.Covers(header.pixelOffset, rowBytes * static_cast<std::size_t>(height))) return DibStatus::Truncated;

  PixelBuffer image;
  image.width = width;
  image.height = height;
  image.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BYTES_PER_PIXEL);
  for (int row = 0; row < height; ++row) {
    // Bottom-up files store the last row first: with height 3, output row 0 comes from stored row
    // 2.
    const int sourceRow = topDown ? row : height - 1 - row;
    const std::span<const std::uint8_t> bits =
        in.Span(header.pixelOffset + rowBytes * static_cast<std::size_t>(sourceRow), rowBytes);
    std::uint8_t* target = image.bytes.data() + static_cast<std::size_t>(row) * image.Stride();
    for (int x = 0; x < width; ++x, target += BYTES_PER_PIXEL) {
      Color color;
      if (header.bitCount == 24) {
        const std::size_t at = static_cast<std::size_t>(x) * 3;
        color = Color{bits[at + 2], bits[at + 1], bits[at]};
      } else {
        const std::size_t bitOffset = static_cast<std::size_t>(x) * header.bitCount;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 3 gives bit offset 12, so byte
        // 1 with shift 8 - 4 - 4 = 0, the low half. Depths 1, 4 and 8 divide a byte evenly, so no
        // index straddles two.
        const unsigned shift = 8u - header.bitCount - static_cast<unsigned>(bitOffset % 8);
        const unsigned index = (bits[bitOffset / 8] >> shift) & ((1u << header.bitCount) - 1);
        // Can only happen with a shortened palette: 10 colours at 4 bits leave indexes 10 to 15
        // without an entry.
        if (index >= paletteSize) return DibStatus::BadPixel;
        color = palette[index];
      }
      target[0] = color.r;
      target[1] = color.g;
      target[2] = color.b;
    }
  }
  out = std::move(image);
  return DibStatus::Ok;
}

}  // namespace gdi
