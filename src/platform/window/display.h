// The display framebuffer and its repaint.
//
// The windows paint into the base image, each only when invalid (or when its parent repainted),
// so a screen that was not invalidated is not redrawn. Overlays that belong to no window (the
// command bar's tooltip, the open message boxes) are drawn onto a copy of the base image, the one
// presented, so closing a box needs no window to repaint.
#pragma once

#include <functional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/window/wnd.h"

namespace window {

class Display {
 public:
  Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Paints every visible window of the tree that is invalid, children after parents. Returns
  // whether anything was painted.
  bool PaintWindows(Wnd& root);
  // Paints the system strip at the bottom (once at start and whenever asked).
  void PaintSystemStrip();

  // Copies the base image and draws the overlays over it; returns the image to present. Without
  // overlays (an empty function) the base image itself is the one to present.
  const gdi::Bitmap& Compose(const std::function<void(gdi::Dc&)>& drawOverlays);
  // The image the last Compose returned (the base image before the first).
  const gdi::Bitmap& Presented() const { return *showing_; }
  const gdi::Bitmap& Base() const { return base_; }

 private:
  void PaintTree(Wnd& wnd, gdi::Point parentOrigin, const gdi::Rect& parentClip, bool force,
                 bool& paintedAny);

  gdi::Bitmap base_;
  gdi::Bitmap presented_;
  const gdi::Bitmap* showing_ = &base_;
};

// A copy of a bitmap's pixels (an invalid bitmap for an invalid source).
gdi::Bitmap CopyBitmap(const gdi::Bitmap& source);
gdi::Bitmap CopyBitmapRect(const gdi::Bitmap& source, const gdi::Rect& rect);

}  // namespace window
