/*
 * Builds the button look from solid one-pixel strips: the raised and the sunken edge are one
 * drawing with its two colours swapped, and a push button puts one of them inside a frame.
 */
#include "platform/window/button_face.h"

#include "platform/window/ui_colors.h"

namespace window {

namespace {

// The bottom-right strips are filled last and so own the two shared corners, top-right and
// bottom-left. A rectangle under 2 pixels either way gets the fill alone.
void DrawEdge(gdi::Dc& dc, const gdi::Rect& r, gdi::Color topLeft, gdi::Color bottomRight) {
  dc.FillSolidRect(r, BUTTON_FACE);
  if (r.Width() < 2 || r.Height() < 2) return;
  dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, topLeft);
  dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
  dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

void DrawRaisedEdge(gdi::Dc& dc, const gdi::Rect& rect) {
  DrawEdge(dc, rect, BUTTON_HIGHLIGHT, BUTTON_SHADOW);
}

void DrawSunkenEdge(gdi::Dc& dc, const gdi::Rect& rect) {
  DrawEdge(dc, rect, BUTTON_SHADOW, BUTTON_HIGHLIGHT);
}

void DrawPushButtonFace(gdi::Dc& dc, const gdi::Rect& rect, bool pressed) {
  gdi::Brush frame;
  frame.CreateSolidBrush(WINDOW_FRAME);
  const gdi::Rect face{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (pressed) {
    DrawSunkenEdge(dc, face);
  } else {
    DrawRaisedEdge(dc, face);
  }
  dc.FrameRect(rect, &frame);
}

}  // namespace window
