/*
 * Paints the window tree into a base image that keeps its pixels between repaints, then chooses
 * what to show: the base itself, or a second image with a copy of it under the overlays. Compose
 * takes the base as it finds it, so PaintWindows has to run first for new window content to show.
 */
#include "platform/window/display.h"

#include <algorithm>
#include <cstring>

#include "platform/window/screen_geometry.h"
#include "platform/window/system_strip.h"

namespace window {

Display::Display() {
  base_.CreateBitmap(DISPLAY_WIDTH, DISPLAY_HEIGHT);
  presented_.CreateBitmap(DISPLAY_WIDTH, DISPLAY_HEIGHT);
  PaintSystemStrip();
}

bool Display::PaintWindows(Wnd& root) {
  bool paintedAny = false;
  PaintTree(root, {0, 0}, DISPLAY_RECT, false, paintedAny);
  return paintedAny;
}

// Each window draws with its own top-left as origin, clipped to all its ancestors. A hidden window
// returns at once, which leaves its subtree unpainted and its paint request pending.
void Display::PaintTree(Wnd& wnd, gdi::Point parentOrigin, const gdi::Rect& parentClip, bool force,
                        bool& paintedAny) {
  if (!wnd.IsVisible()) return;
  const gdi::Rect rect = wnd.GetWindowRect().Offset(parentOrigin.x, parentOrigin.y);
  const gdi::Rect clip = rect.Intersect(parentClip);
  const gdi::Point origin{rect.left, rect.top};
  const bool paintThis = force || wnd.NeedsPaint();
  if (paintThis) {
    if (!clip.IsEmpty()) {
      gdi::Dc dc = gdi::Dc::ForSurface(base_, origin, clip);
      if (wnd.EraseRequested() || force) {
        // A parent that repaints shows through wherever its child does not paint; erasing keeps
        // that area from showing stale pixels.
        gdi::Brush background;
        background.CreateSolidBrush(wnd.BackgroundColor());
        dc.FillRect(wnd.GetClientRect(), &background);
      }
      wnd.OnPaint(dc);
      paintedAny = true;
    }
    // Marked even when the clip is empty, so a window wholly outside its parent does not ask again
    // on each pass.
    wnd.MarkPainted();
  }
  // The list may change while a child paints (a screen that makes a control lazily); walk a copy.
  const std::vector<Wnd*> children = wnd.Children();
  for (Wnd* child : children) {
    // Painting one child may destroy another in the copied list, hence the check before use.
    // Passing paintThis as force redraws the children their parent has just painted over.
    if (Wnd::IsLive(child)) PaintTree(*child, origin, clip, paintThis, paintedAny);
  }
}

void Display::PaintSystemStrip() {
  gdi::Dc dc = gdi::Dc::ForSurface(base_, {SYSTEM_STRIP_RECT.left, SYSTEM_STRIP_RECT.top},
                                   SYSTEM_STRIP_RECT);
  DrawSystemStrip(dc);
}

const gdi::Bitmap& Display::Compose(const std::function<void(gdi::Dc&)>& drawOverlays) {
  if (!drawOverlays) {
    // Nothing over the windows: the base image is what is shown, and it is not copied.
    showing_ = &base_;
    return base_;
  }
  gdi::Dc base = gdi::Dc::ForSurface(base_, {0, 0}, DISPLAY_RECT);
  gdi::Dc presented = gdi::Dc::ForSurface(presented_, {0, 0}, DISPLAY_RECT);
  presented.BitBlt(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT, &base, 0, 0);
  drawOverlays(presented);
  showing_ = &presented_;
  return presented_;
}

gdi::Bitmap CopyBitmap(const gdi::Bitmap& source) {
  return CopyBitmapRect(source, {0, 0, source.Width(), source.Height()});
}

gdi::Bitmap CopyBitmapRect(const gdi::Bitmap& source, const gdi::Rect& rect) {
  gdi::Bitmap copy;
  // Clipping keeps the row copies inside the source: x 230 to 250 of a 240-pixel bitmap yields a
  // copy 10 pixels wide.
  const gdi::Rect area = rect.Intersect({0, 0, source.Width(), source.Height()});
  if (!source.IsValid() || area.IsEmpty() || !copy.CreateBitmap(area.Width(), area.Height())) {
    return copy;
  }
  const std::uint8_t* from = source.Bits();
  auto& to = copy.Pixels()->bytes;
  const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * gdi::BYTES_PER_PIXEL;
  for (int y = 0; y < area.Height(); ++y) {
    const std::size_t fromOffset = static_cast<std::size_t>(area.top + y) * source.Stride() +
                                   static_cast<std::size_t>(area.left) * gdi::BYTES_PER_PIXEL;
    std::memcpy(to.data() + static_cast<std::size_t>(y) * rowBytes, from + fromOffset, rowBytes);
  }
  return copy;
}

}  // namespace window
