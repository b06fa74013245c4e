/*
 * Turns a bitmap into the bytes of a .BMP file held in memory. For 4 and 8 bits it first counts
 * the colours, ranks them into a palette and builds a reverse map from colour to palette index;
 * 24-bit pictures skip this and store the colours themselves. The headers, the palette and then
 * the rows are appended strictly in file order, so the sizes and offsets are worked out before the
 * first byte goes out.
 */
#include "artgen/bmp_writer.h"

#include <algorithm>
#include <map>

namespace artgen {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteEntryBytes = 4;

// Packs a colour as 0xRRGGBB, so Rgb(10, 20, 30) gives 0x0A141E. It serves as the map key, and its
// numeric order is the tie order of the palette.
std::uint32_t Key(gdi::Color c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// Low byte first, as the format requires; bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Colours by use, most used first; ties in colour order, so the order never depends on a hash.
std::vector<gdi::Color> PaletteOf(const gdi::Bitmap& picture) {
  std::map<std::uint32_t, int> uses;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) ++uses[Key(picture.GetPixel(x, y))];
  }
  std::vector<std::pair<std::uint32_t, int>> byUse(uses.begin(), uses.end());
  // The map hands over its entries in ascending key order, and the stable sort keeps that order
  // among equal counts. An unstable sort could reorder ties and change the file's bytes.
  std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<gdi::Color> palette;
  for (const auto& [key, count] : byUse) {
    palette.push_back(gdi::Rgb(static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                               static_cast<std::uint8_t>(key)));
  }
  return palette;
}

}  // namespace

// The checks all come before out is cleared, so a refused picture leaves out as it was.
std::string EncodeBmp(const gdi::Bitmap& picture, int bitsPerPixel, std::vector<std::uint8_t>& out) {
  if (!picture.IsValid()) return "no picture";
  if (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return "unsupported depth";
  const int width = picture.Width();
  const int height = picture.Height();

  std::vector<gdi::Color> palette;
  std::map<std::uint32_t, std::uint32_t> indexOf;
  if (bitsPerPixel < 24) {
    palette = PaletteOf(picture);
    const std::size_t capacity = std::size_t{1} << bitsPerPixel;
    if (palette.size() > capacity)
      return std::to_string(palette.size()) + " colours do not fit " + std::to_string(bitsPerPixel) + " bits";
    // The palette is padded with black to its full 16 or 256 entries, so the pixel data starts at
    // 14 + 40 + 64 = 118 or 14 + 40 + 1024 = 1078.
    palette.resize(capacity, gdi::Rgb(0, 0, 0));
    // Runs from the last entry down so that the lowest index of a repeated colour wins: black used
    // by the picture keeps its own index, not that of a padding entry.
    for (std::size_t i = palette.size(); i-- > 0;) indexOf[Key(palette[i])] = static_cast<std::uint32_t>(i);
  }

  const int rowBits = width * bitsPerPixel;
  // Rows are rounded up to whole 32-bit words. At 154 pixels and 4 bits, 616 bits need 77 bytes
  // and are stored in 80.
  const int rowBytes = ((rowBits + 31) / 32) * 4;
  const int paletteBytes = static_cast<int>(palette.size()) * kPaletteEntryBytes;
  const int dataOffset = kFileHeaderBytes + kInfoHeaderBytes + paletteBytes;
  const int fileBytes = dataOffset + rowBytes * height;

  out.clear();
  out.reserve(static_cast<std::size_t>(fileBytes));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(fileBytes));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(dataOffset));
  Put32(out, kInfoHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
  Put32(out, 0);  // no compression
  Put32(out, static_cast<std::uint32_t>(rowBytes * height));
  Put32(out, 2835);  // 72 dpi, as pixels per metre
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(palette.size()));
  Put32(out, 0);
  for (gdi::Color c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    // Starting from zeros gives the padding bytes a fixed value and lets the 4-bit case OR its two
    // halves into place.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
      const gdi::Color c = picture.GetPixel(x, y);
      if (bitsPerPixel == 24) {
        row[static_cast<std::size_t>(x * 3)] = c.b;
        row[static_cast<std::size_t>(x * 3 + 1)] = c.g;
        row[static_cast<std::size_t>(x * 3 + 2)] = c.r;
      } else if (bitsPerPixel == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(indexOf[Key(c)]);
      } else {
        const auto index = static_cast<std::uint8_t>(indexOf[Key(c)]);
        // The left pixel of each pair takes the high half of the byte: indices 3 and 10 become
        // 0x3A.
        row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return {};
}

}  // namespace artgen
