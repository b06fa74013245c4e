// The double-buffered repaint every screen follows: everything is drawn into a memory context
// holding a bitmap of the client size, which is then copied whole to the target, so a repaint
// never shows half-drawn.
//
//   ui::BufferedPaint paint(targetDc, GetClientRect());
//   gdi::Dc& dc = paint.Memory();   // fonts, pens and brushes selected here; body, then footer
//   ...
//   paint.CopyToTarget();
//
// The memory context and its bitmap go away with the object. When either cannot be made, the
// context draws nothing and the copy does nothing: the screen keeps its last picture.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"

namespace ui {

class BufferedPaint {
 public:
  BufferedPaint(gdi::Dc& target, const gdi::Rect& clientRect);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  gdi::Dc& Memory() { return memory_; }
  bool IsValid() const { return valid_; }

  // The whole client area from the memory context to the target at (0, 0), a plain copy.
  void CopyToTarget();

 private:
  gdi::Dc& target_;
  gdi::Rect client_;
  gdi::Dc memory_;
  gdi::Bitmap bitmap_;
  gdi::Bitmap* previousBitmap_ = nullptr;
  bool valid_ = false;
};

}  // namespace ui
