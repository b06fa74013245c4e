// A font: one of the bitmap faces built into the program, chosen by face name, size and weight.
//
// Texts are 8-bit Latin-1; every byte from 0x20 to 0xFF has a glyph (a box where the face lacks one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/geometry.h"
#include "platform/gdi/object_anchor.h"

namespace gdi {

class Dc;
class FontFace;

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
// Weights from this one up pick a bold face.
inline constexpr int FW_SEMIBOLD = 600;

// Longest face name accepted, as the platform's fixed-size face field allows.
inline constexpr std::size_t MAX_FACE_NAME = 31;

// A logical font. A positive height asks for that cell height in pixels (ascent plus descent), a
// negative one for that character height, 0 for the face's usual size; weight 600 and up is bold.
// Width, escapement, orientation and the attributes after italic are kept but not rendered.
struct LogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;
};

class Font {
 public:
  Font() = default;
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() = default;

  // A regular face of the given size in tenths of a point. The faces are drawn at the resolution
  // they were designed for, the same for every context, so dc is accepted and not needed.
  bool CreatePointFont(int tenthsOfPoint, std::string_view faceName, Dc* dc = nullptr);
  // An unknown face name falls back to "System", a size without its own face to the nearest face.
  // Fails, leaving the font invalid, for an empty or over-long name or an absurd size.
  bool CreateFontIndirect(const LogFont& logFont);
  void DeleteObject();

  bool IsValid() const { return face_ != nullptr; }

  // Metrics in pixels; 0 for an invalid font.
  int Height() const;
  int Ascent() const;
  // The mean advance of the 52 letters A-Z and a-z, rounded: what dialog units are measured in.
  int AverageCharWidth() const;
  int MaxCharWidth() const;
  // The width of one line of text (line breaks are not interpreted) and the cell height.
  Size GetTextExtent(std::string_view latin1Text) const;

  // The face this font draws with, or nullptr when invalid. Used by Dc.
  const FontFace* Face() const { return face_; }
  // Makes this font draw with a face directly (the contexts' default font).
  void SetFace(const FontFace& face) { face_ = &face; }

  // Used by Dc::SelectObject.
  ObjectAnchor<Font>& Anchor() { return anchor_; }

 private:
  const FontFace* face_ = nullptr;
  ObjectAnchor<Font> anchor_;
};

}  // namespace gdi
