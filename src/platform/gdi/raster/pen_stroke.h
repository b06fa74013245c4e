// Draws one line with a pen: one-pixel lines with their dash pattern, wider ones with a square nib.
#pragma once

#include "platform/gdi/color.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/pen.h"
#include "platform/gdi/raster/canvas.h"

namespace gdi {

// From `from` to `to` without the last pixel. Dash gaps are painted with gapColor, since the
// background mode is opaque. A wide pen stamps a width x width square centred on every pixel of
// the line (an even width reaches one pixel further up and left), so wide lines are centred and
// the corners of connected lines close.
void StrokeLine(Canvas& canvas, const PenStyle& pen, Color gapColor, Point from, Point to);

}  // namespace gdi
