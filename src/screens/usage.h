// The usage screen: the captured traffic by frame type, each channel's share of all captured
// frames, and the level of every known access point in the column of its channel. It keeps no
// data of its own: every repaint reads the receiver state and walks the access point table.
// Down returns to the main menu.
#pragma once

#include "ui/screen_view.h"
#include "ui/view_palette.h"

namespace screens {

inline constexpr int IDD_USAGE_FORM = 120;  // a form without controls

class Usage : public ui::ScreenView {
 public:
  Usage();
  ~Usage() override;

  void OnDraw(gdi::Dc& dc) override;
  // The INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Down returns to the main menu with the board idle; the other keys do nothing.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

 private:
  void DrawCounterBand(gdi::Dc& dc);
  void DrawChannelStrip(gdi::Dc& dc, gdi::Font& channelFont);
  void DrawShareGraph(gdi::Dc& dc);
  void DrawLevelGraph(gdi::Dc& dc);

  ui::ViewPalette palette_;
};

}  // namespace screens
