// A bitmap face ready for drawing: metrics and every glyph of bytes 0x00 to 0xFF as bit rows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gdi/fonts/face_source.h"

namespace gdi {

// A glyph's advance and ink box relative to the character cell's top-left corner; bit x of each
// ink row is column left + x.
struct GlyphInk {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::size_t firstRow = 0;  // index into FontFace's row store
};

class FontFace {
 public:
  // Characters the table lacks get a hollow box, so every byte draws something visible.
  explicit FontFace(const FaceSource& source);

  int Height() const { return ascent_ + descent_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int PointSize() const { return pointSize_; }
  int PixelSize() const { return pixelSize_; }
  bool Bold() const { return bold_; }
  int AverageCharWidth() const { return averageCharWidth_; }
  int MaxCharWidth() const { return maxCharWidth_; }

  const GlyphInk& Glyph(std::uint8_t code) const { return glyphs_[code]; }
  std::uint32_t InkRow(const GlyphInk& glyph, int row) const { return rows_[glyph.firstRow + row]; }
  int TextWidth(std::string_view latin1Text) const;

 private:
  void AddGlyph(const GlyphSource& source);
  void AddMissingBox(std::uint8_t code);

  int ascent_;
  int descent_;
  int pointSize_;
  int pixelSize_;
  bool bold_;
  int averageCharWidth_ = 0;
  int maxCharWidth_ = 0;
  std::array<GlyphInk, 256> glyphs_{};
  std::array<bool, 256> present_{};
  std::vector<std::uint32_t> rows_;
};

}  // namespace gdi
