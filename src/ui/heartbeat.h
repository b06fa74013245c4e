// The heartbeat indicator: a heart that turns from white to red and back on every repaint, so the
// user sees that the screen is being refreshed.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "ui/screen_kit.h"

namespace ui {

class Heartbeat {
 public:
  // Off: the first beat shows the white heart; on: the red one.
  explicit Heartbeat(bool startsOn = false) : on_(startsOn) {}

  // The heart this repaint shows, and the switch to the other one for the next repaint.
  int NextBitmap();
  // Draws that heart stretched into rect through the screen kit; without a kit the beat passes
  // and nothing is drawn.
  void Draw(gdi::Dc& dc, const gdi::Rect& rect, const ScreenKit* kit);

  bool IsOn() const { return on_; }

 private:
  bool on_;
};

}  // namespace ui
