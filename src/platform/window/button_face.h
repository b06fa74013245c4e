// The three-dimensional edges of the system's buttons and bars.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace window {

// A button face: fill, light top-left edge, dark bottom-right edge.
void DrawRaisedEdge(gdi::Dc& dc, const gdi::Rect& rect);
// The same pressed in: dark top-left, light bottom-right.
void DrawSunkenEdge(gdi::Dc& dc, const gdi::Rect& rect);
// A push button: a black frame around a raised (or, pressed, sunken) face.
void DrawPushButtonFace(gdi::Dc& dc, const gdi::Rect& rect, bool pressed);

}  // namespace window
