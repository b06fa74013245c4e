/*
 * Makes the screens' fonts, one from a point size and a context, the other from a logical height.
 */
#include "ui/screen_fonts.h"

namespace ui {

bool CreateSmallFont(gdi::Font& font, gdi::Dc& dc) {
  // The size is in tenths: 80 gives 8 points.
  return font.CreatePointFont(SMALL_FONT_TENTHS_OF_POINT, SYSTEM_FACE, &dc);
}

bool CreateBoldFont(gdi::Font& font, int height) {
  gdi::LogFont logFont;
  logFont.height = height;
  logFont.weight = gdi::FW_BOLD;
  logFont.faceName = SYSTEM_FACE;
  return font.CreateFontIndirect(logFont);
}

}  // namespace ui
