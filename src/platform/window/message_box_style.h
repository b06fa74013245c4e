// The fonts and border of message boxes, shared by their layout and their painter.
#pragma once

#include "platform/gdi/font.h"

namespace window {

inline constexpr int BOX_BORDER = 1;
inline constexpr int BOX_CAPTION_PADDING = 3;

// The text: the 8-point system face.
inline bool CreateBoxTextFont(gdi::Font& font) { return font.CreatePointFont(80, "System"); }

// The caption: the 10-pixel bold system face.
inline bool CreateBoxCaptionFont(gdi::Font& font) {
  gdi::LogFont logFont;
  logFont.height = 10;
  logFont.weight = gdi::FW_BOLD;
  logFont.faceName = "System";
  return font.CreateFontIndirect(logFont);
}

}  // namespace window
