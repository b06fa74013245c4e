// What a device context holds. Kept on the heap so that moving a Dc does not move the stock objects
// whose addresses SelectObject may have handed out.
#pragma once

#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/color.h"
#include "platform/gdi/font.h"
#include "platform/gdi/fonts/font_face.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/pen.h"
#include "platform/gdi/raster/canvas.h"

namespace gdi {

struct DcState {
  DcState();

  // A surface context draws into someone else's bitmap and cannot swap it.
  bool surface = false;
  std::shared_ptr<PixelBuffer> pixels;
  Point origin{};
  Rect clipInPixels{};

  // Copies of what the selected objects held, so drawing never follows a pointer to them.
  PenStyle pen{};
  Color brushColor{};
  const FontFace* face = nullptr;
  // The selected objects themselves, only to hand them back.
  std::weak_ptr<Pen*> selectedPen;
  std::weak_ptr<Brush*> selectedBrush;
  std::weak_ptr<Font*> selectedFont;
  std::weak_ptr<Bitmap*> selectedBitmap;

  Color textColor{};
  Color bkColor{};
  Point position{};

  Pen stockPen;
  Brush stockBrush;
  Font stockFont;
  Bitmap stockBitmap;

  Canvas MakeCanvas() const { return Canvas(pixels.get(), origin, clipInPixels); }
};

}  // namespace gdi
