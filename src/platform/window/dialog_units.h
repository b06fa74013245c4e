// Dialog units to pixels for the forms' 8-point "MS Sans Serif" font.
//
// A horizontal dialog unit is a quarter of the font's average character width and a vertical one
// an eighth of its height; that font measures 6 x 13 pixels on a 96-dpi display, the base units
// used here. They are fixed rather than measured from our bitmap face, so that forms keep the
// layout their templates were drawn for: the security form's 157 x 158 units become 236 x 257
// pixels and fit the 240 x 270 client area.
#pragma once

#include "platform/gdi/geometry.h"

namespace window {

inline constexpr int DIALOG_BASE_UNIT_X = 6;
inline constexpr int DIALOG_BASE_UNIT_Y = 13;
inline constexpr int DLU_PER_CHAR_WIDTH = 4;
inline constexpr int DLU_PER_CHAR_HEIGHT = 8;

// a * b / c rounded to the nearest integer, halves away from zero.
constexpr int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
  return static_cast<int>(rounded);
}

constexpr int DluToPixelsX(int dlu) { return MulDiv(dlu, DIALOG_BASE_UNIT_X, DLU_PER_CHAR_WIDTH); }
constexpr int DluToPixelsY(int dlu) { return MulDiv(dlu, DIALOG_BASE_UNIT_Y, DLU_PER_CHAR_HEIGHT); }

// Each edge converted on its own, as the platform maps dialog rectangles.
constexpr gdi::Rect MapDialogRect(const gdi::Rect& dlu) {
  return {DluToPixelsX(dlu.left), DluToPixelsY(dlu.top), DluToPixelsX(dlu.right),
          DluToPixelsY(dlu.bottom)};
}

}  // namespace window
