// DrawText: Latin-1 text in the selected font, in opaque character cells, clipped to a rectangle.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_state.h"

namespace gdi {

namespace {

// The lines of a text: broken at '\n' (and "\r\n") unless it is to be one line.
std::vector<std::string_view> SplitLines(std::string_view text, bool singleLine) {
  std::vector<std::string_view> lines;
  if (singleLine) {
    lines.push_back(text);
    return lines;
  }
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Ink of one glyph whose cell starts at (cellX, cellY).
void DrawGlyph(Canvas& canvas, const Rect& clip, const FontFace& face, const GlyphInk& glyph, int cellX, int cellY,
               Color color) {
  const int inkLeft = cellX + glyph.left;
  const int inkTop = cellY + glyph.top;
  const int firstRow = std::max(0, clip.top - inkTop);
  const int endRow = std::min(glyph.height, clip.bottom - inkTop);
  const int firstColumn = std::max(0, clip.left - inkLeft);
  const int endColumn = std::min(glyph.width, clip.right - inkLeft);
  for (int row = firstRow; row < endRow; ++row) {
    const std::uint32_t bits = face.InkRow(glyph, row);
    if (bits == 0) continue;
    for (int column = firstColumn; column < endColumn; ++column) {
      if (bits >> column & 1u) WritePixel(canvas.At(inkLeft + column, inkTop + row), color);
    }
  }
}

// A 64-bit rectangle cut to clip, so it fits in a Rect.
Rect ClampToClip(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const Rect& clip) {
  const auto cut = [](std::int64_t v, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(v, low, high)); };
  return {cut(left, clip.left, clip.right), cut(top, clip.top, clip.bottom), cut(right, clip.left, clip.right),
          cut(bottom, clip.top, clip.bottom)};
}

}  // namespace

int Dc::DrawText(std::string_view latin1Text, Rect rect, unsigned format) {
  if (!state_ || latin1Text.empty()) return 0;
  const FontFace& face = *state_->face;
  const std::int64_t lineHeight = face.Height();
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const std::vector<std::string_view> lines = SplitLines(latin1Text, singleLine);

  // Positions are 64-bit: a rectangle may lie anywhere in the int range and a text be long.
  const std::int64_t rectWidth = std::int64_t{rect.right} - rect.left;
  const std::int64_t rectHeight = std::int64_t{rect.bottom} - rect.top;
  // Vertical placement applies to a single line only; otherwise text starts at the top.
  std::int64_t y = rect.top;
  if (singleLine && (format & DT_VCENTER)) {
    y = rect.top + (rectHeight - lineHeight) / 2;
  } else if (singleLine && (format & DT_BOTTOM)) {
    y = rect.bottom - lineHeight;
  }

  Canvas canvas = state_->MakeCanvas();
  const Rect clip = canvas.Clip().Intersect(rect);
  for (std::string_view line : lines) {
    if (clip.IsEmpty() || y >= clip.bottom) break;
    if (y + lineHeight > clip.top) {
      const std::int64_t width = face.TextWidth(line);
      std::int64_t x = rect.left;
      if (format & DT_CENTER) {
        x = rect.left + (rectWidth - width) / 2;
      } else if (format & DT_RIGHT) {
        x = rect.right - width;
      }
      canvas.Fill(ClampToClip(x, y, x + width, y + lineHeight, clip), state_->bkColor);
      for (char c : line) {
        if (x >= clip.right) break;
        const GlyphInk& glyph = face.Glyph(static_cast<std::uint8_t>(c));
        if (x + glyph.left + glyph.width > clip.left) {
          DrawGlyph(canvas, clip, face, glyph, static_cast<int>(x), static_cast<int>(y), state_->textColor);
        }
        x += glyph.advance;
      }
    }
    y += lineHeight;
  }
  return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lines.size()) * lineHeight, INT_MAX));
}

}  // namespace gdi
