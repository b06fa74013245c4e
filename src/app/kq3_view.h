// The start-up picture: the first view of the frame, shown until the first tap opens the main menu.
#pragma once

#include "ui/screen_view.h"

namespace app {

inline constexpr char KQ3_VIEW_CLASS[] = "CKq3View";

class CKq3View : public ui::ScreenView {
 public:
  CKq3View();

  // Bitmap 131 stretched onto the whole client area with a plain copy.
  void OnDraw(gdi::Dc& dc) override;
  // A tap anywhere opens the main menu, then "BUZZ" sounds.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
};

}  // namespace app
