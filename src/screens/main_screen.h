// The main menu: the board's firmware version and serial number, five picture buttons that each
// put the board into a mode and open a survey screen, the footer, and the Right key to the options.
#pragma once

#include "platform/gdi/brush.h"
#include "ui/screen_view.h"

namespace screens {

inline constexpr int IDD_MAIN_FORM = 107;  // a form without controls

class Main : public ui::ScreenView {
 public:
  Main();
  ~Main() override;

  void OnDraw(gdi::Dc& dc) override;
  // The INC box first, then the picture buttons.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // The Right key opens the options screen; the board's mode stays as it is.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

 private:
  gdi::Brush amberBrush_;
};

}  // namespace screens
