// The footer and bitmap drawing that every screen shares: the clock and marker status line with
// its INC box, the GPS line, the soft-key bar, and bitmap resources stretched into rectangles.
//
// One object for the process, made with the process objects and handed to the screens among their
// collaborators. It keeps no state that affects drawing: the time, the marker number and the GPS
// state it shows are handed to each call (ui/footer.h reads them from the screen's
// collaborators). Everything runs on the user-interface thread, into the screen's memory context.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "platform/sys/clock.h"
#include "ui/soft_key_layout.h"

namespace gps {
class GpsState;
}

namespace ui {

class ScreenKit {
 public:
  // The INC box at the right end of the status line.
  static constexpr gdi::Rect IncBoxRect{205, 240, 238, 255};

  ScreenKit() = default;
  virtual ~ScreenKit();
  ScreenKit(const ScreenKit&) = delete;
  ScreenKit& operator=(const ScreenKit&) = delete;

  // "RTC", the local date and time and the marker number, white on navy, ending with the INC box.
  void DrawStatusLine(gdi::Dc& dc, const sys::SystemTime& now, int markerNumber) const;
  // "INC" in red on white, framed red.
  void DrawIncBox(gdi::Dc& dc) const;
  // The GPS date, time and position in the colours of the fix; drawn in the context's current font.
  void DrawGpsLine(gdi::Dc& dc, const gps::GpsState& gps) const;
  // The black strip and the layout's four labels in white (a layout without labels: the strip).
  void DrawSoftKeys(gdi::Dc& dc, SoftKeyLayout layout) const;
  // The whole bitmap stretched into (x, y, x + width, y + height); a missing one draws nothing.
  void DrawBitmap(gdi::Dc& dc, int bitmapId, int x, int y, int width, int height) const;
  void DrawBitmapRect(gdi::Dc& dc, int bitmapId, int left, int top, int right, int bottom) const;
};

}  // namespace ui
