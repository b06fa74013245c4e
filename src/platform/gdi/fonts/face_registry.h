// Which built-in face answers a request for a face name, size and weight.
//
// Two families exist: "System" (8, 10 and 12 points, regular and bold) and "MS Sans Serif" (8 and
// 10 points), the dialog font, which is drawn one size larger so that dialog units come out as on
// the handheld. Any other name gets "System", any size the nearest face of the family (the smaller
// one on a tie), as the real platform substitutes fonts.
#pragma once

#include <string_view>

#include "platform/gdi/fonts/font_face.h"

namespace gdi {

enum class FaceSize {
  Points,      // value in tenths of a point
  CellHeight,  // value in pixels, ascent plus descent
  CharHeight,  // value in pixels, the em height
  Usual,       // the family's 8-point face; value ignored
};

struct FaceRequest {
  std::string_view faceName;
  FaceSize sizeKind = FaceSize::Usual;
  int value = 0;
  bool bold = false;
};

// nullptr for an empty or over-long name or a size <= 0 or absurdly large.
const FontFace* FindFace(const FaceRequest& request);

// What a context draws text with before a font is selected: "System" bold, 12 pixels high.
const FontFace& DefaultFace();

}  // namespace gdi
