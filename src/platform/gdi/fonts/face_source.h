// The shape of the glyph tables that tools/fontconv generates (the *.inc files beside this one).
#pragma once

#include <cstdint>
#include <span>

namespace gdi {

// One character: its advance and its ink, a box placed relative to the character cell's top-left
// corner (it may stick out of the cell, e.g. accents above capitals), drawn as `height` rows of
// `width` characters, '#' for ink and '.' for none.
struct GlyphSource {
  std::uint8_t code;
  std::uint8_t advance;
  std::int8_t left;
  std::int8_t top;
  std::uint8_t width;
  std::uint8_t height;
  const char* rows;
};

struct FaceSource {
  const char* fileName;
  int pointSize;  // tenths of a point at the resolution the face was designed for
  int pixelSize;  // the character (em) height in pixels
  int ascent;
  int descent;
  bool bold;
  std::span<const GlyphSource> glyphs;
};

}  // namespace gdi
