/*
 * Unpacks a face's character-drawn glyphs into one shared list of 32-bit rows and derives its
 * average and maximum widths. The constructor's order matters: table glyphs come first, the
 * average is taken from them, the boxes for absent codes are sized from that average, and the
 * maximum comes last so that it covers the boxes too.
 */
#include "platform/gdi/fonts/font_face.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace gdi {

namespace {

constexpr int LETTERS_IN_AVERAGE = 52;  // A-Z and a-z
constexpr int MIN_BOX_INK = 3;

}  // namespace

FontFace::FontFace(const FaceSource& source)
    : ascent_(source.ascent),
      descent_(source.descent),
      pointSize_(source.pointSize),
      pixelSize_(source.pixelSize),
      bold_(source.bold) {
  for (const GlyphSource& glyph : source.glyphs) AddGlyph(glyph);

  int letterAdvances = 0;
  for (int c = 'A'; c <= 'Z'; ++c) letterAdvances += glyphs_[c].advance + glyphs_[c + ('a' - 'A')].advance;
  // Adding half the divisor rounds to nearest: a sum of 338 gives 364 / 52 = 7, where plain
  // division would give 6.
  averageCharWidth_ = (letterAdvances + LETTERS_IN_AVERAGE / 2) / LETTERS_IN_AVERAGE;

  for (int code = 0; code < 256; ++code) {
    if (!present_[code]) AddMissingBox(static_cast<std::uint8_t>(code));
  }
  for (const GlyphInk& glyph : glyphs_) maxCharWidth_ = std::max(maxCharWidth_, glyph.advance);
}

void FontFace::AddGlyph(const GlyphSource& source) {
  GlyphInk& glyph = glyphs_[source.code];
  glyph.advance = source.advance;
  glyph.left = source.left;
  glyph.top = source.top;
  glyph.width = source.width;
  glyph.height = source.height;
  glyph.firstRow = rows_.size();
  const char* cell = source.rows;
  for (int y = 0; y < source.height; ++y) {
    std::uint32_t bits = 0;
    for (int x = 0; x < source.width; ++x, ++cell) {
      // Column 0 is the lowest bit, so "#.#" becomes 5; the width must not exceed 32, the bits in
      // a row.
      if (*cell == '#') bits |= std::uint32_t{1} << x;
    }
    rows_.push_back(bits);
  }
  present_[source.code] = true;
}

// A hollow box from a quarter of the ascent down to the baseline, one pixel of space each side.
void FontFace::AddMissingBox(std::uint8_t code) {
  GlyphInk& glyph = glyphs_[code];
  const int inkWidth = std::max(MIN_BOX_INK, averageCharWidth_ - 1);
  const int inkHeight = std::max(MIN_BOX_INK, ascent_ - ascent_ / 4);
  glyph.advance = inkWidth + 2;
  glyph.left = 1;
  glyph.top = ascent_ - inkHeight;
  glyph.width = inkWidth;
  glyph.height = inkHeight;
  glyph.firstRow = rows_.size();
  // An average width of 6 gives inkWidth 5, so full is 31 and sides is 17.
  const std::uint32_t full = (std::uint32_t{1} << inkWidth) - 1;
  const std::uint32_t sides = 1u | (std::uint32_t{1} << (inkWidth - 1));
  for (int y = 0; y < inkHeight; ++y) rows_.push_back(y == 0 || y == inkHeight - 1 ? full : sides);
}

int FontFace::TextWidth(std::string_view latin1Text) const {
  std::int64_t width = 0;
  // char may be signed, so without the cast bytes from 0x80 up could index before the array.
  for (char c : latin1Text) width += glyphs_[static_cast<std::uint8_t>(c)].advance;
  return static_cast<int>(std::min<std::int64_t>(width, INT_MAX));
}

}  // namespace gdi
