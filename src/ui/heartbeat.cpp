/*
 * Flips one flag per beat to alternate the two heart bitmaps; Draw advances it even when there is
 * nothing to draw with.
 */
#include "ui/heartbeat.h"

#include "ui/bitmap_ids.h"

namespace ui {

int Heartbeat::NextBitmap() {
  const int bitmap = on_ ? IDB_RED_HEART : IDB_WHITE_HEART;
  on_ = !on_;
  return bitmap;
}

void Heartbeat::Draw(gdi::Dc& dc, const gdi::Rect& rect, const ScreenKit* kit) {
  const int bitmap = NextBitmap();
  if (kit) kit->DrawBitmapRect(dc, bitmap, rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace ui
