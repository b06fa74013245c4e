// A push button drawn from two bitmaps, an up face and a down face, found by the button's caption:
// caption "LogClear" uses the bitmap resources "LOGCLEARU" and "LOGCLEARD". Loading the faces
// sizes the button to them, as the platform's bitmap button does; without faces it draws as a
// plain push button.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/window/button_control.h"

namespace window {

class BitmapButton : public ButtonControl {
 public:
  const char* Kind() const override { return "bitmapbutton"; }

  // Loads caption + "U" and caption + "D" from the resources and sizes the button to the up face.
  // False when the up face is missing (a missing down face shows the up face pressed).
  bool AutoLoad();
  bool HasFaces() const { return up_.IsValid(); }

  void OnPaint(gdi::Dc& dc) override;

 private:
  gdi::Bitmap up_;
  gdi::Bitmap down_;
};

}  // namespace window
