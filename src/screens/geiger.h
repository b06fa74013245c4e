// The geiger screen: the selected access point's MAC address and SSID, its level as radiating
// rings around an antenna and as a filled perspective scale from -90 to -30 dBm, and the same level
// handed to the click generator, so that the user can walk towards the access point by ear.
//
// The clicks run while this screen is shown: the multipath screen starts them on the way in, and
// every way out stops them (the Left key here, the frame's commands).
#pragma once

#include <cstdint>

#include "ui/screen_view.h"
#include "ui/view_palette.h"

namespace screens {

inline constexpr int IDD_GEIGER_FORM = 146;  // a form without controls

// The levels the picture and the clicks can tell apart; the measured level is held inside them.
inline constexpr std::int16_t GEIGER_LEVEL_FLOOR = -90;
inline constexpr std::int16_t GEIGER_LEVEL_CEILING = -30;

class Geiger : public ui::ScreenView {
 public:
  Geiger();
  ~Geiger() override;

  // Also hands the level it shows to the click generator: the clicks follow the picture.
  void OnDraw(gdi::Dc& dc) override;
  // The INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Left goes back to the multipath screen and stops the clicks; the other keys do nothing.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

 private:
  void DrawScale(gdi::Dc& dc);
  void DrawRings(gdi::Dc& dc, std::int16_t level);
  void FillScale(gdi::Dc& dc, std::int16_t level);
  void DrawAntenna(gdi::Dc& dc);
  gdi::Pen* LevelPen(std::int16_t level);

  ui::ViewPalette palette_;
};

}  // namespace screens
