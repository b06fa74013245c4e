/*
 * Pairs a memory context with a client-sized bitmap; valid_ is set only once both exist, and the
 * copy and the clean-up depend on it.
 */
#include "ui/buffered_paint.h"

namespace ui {

BufferedPaint::BufferedPaint(gdi::Dc& target, const gdi::Rect& clientRect) : target_(target), client_(clientRect) {
  if (!memory_.CreateCompatibleDC(&target_)) return;
  if (!bitmap_.CreateCompatibleBitmap(target_, client_.Width(), client_.Height())) {
    memory_.DeleteDC();
    return;
  }
  previousBitmap_ = memory_.SelectObject(&bitmap_);
  valid_ = true;
}

BufferedPaint::~BufferedPaint() {
  // Members are destroyed in reverse order, bitmap_ before memory_, so the bitmap has to be
  // deselected here.
  if (valid_) memory_.SelectObject(previousBitmap_);
}

void BufferedPaint::CopyToTarget() {
  if (valid_) target_.BitBlt(0, 0, client_.Width(), client_.Height(), &memory_, 0, 0);
}

}  // namespace ui
