// Channel utilization: for each of the 14 channels a bar of the air time its traffic takes,
// stacked by data rate, under a strip that shows the channel the board is on. A tap anywhere but
// the INC box switches the scale between 100 % and 10 % full scale.
#pragma once

#include <cstdint>

#include "ui/screen_view.h"
#include "ui/view_palette.h"

namespace screens {

inline constexpr int IDD_UTILIZE_FORM = 123;  // a form without controls
inline constexpr std::int16_t SCALE_FULL = 65;   // full scale 100 %
inline constexpr std::int16_t SCALE_TENTH = 66;  // full scale 10 %

// The share of full scale that a count at rate row 0 to 3 stands for: percent on the 100 % scale,
// tenths of a percent on the 10 % one. The whole 32-bit count is taken, in 64-bit arithmetic, so
// a busy channel never wraps back to a short bar.
std::int64_t AirtimeUnits(std::uint32_t count, int rateRow, std::int16_t scaleMode);
// 150 pixels for 100 units.
constexpr std::int64_t SegmentHeight(std::int64_t units) { return units * 3 / 2; }

class Utilize : public ui::ScreenView {
 public:
  Utilize();
  ~Utilize() override;

  void OnDraw(gdi::Dc& dc) override;
  // The INC box, else the scale switch.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Down goes back to the main menu.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  std::int16_t ScaleMode() const { return scaleMode; }

 private:
  void DrawChannelStrip(gdi::Dc& dc);
  void DrawScales(gdi::Dc& dc);
  void DrawColumn(gdi::Dc& dc, int channel);
  void DrawLegend(gdi::Dc& dc);

  ui::ViewPalette palette_;
  std::int16_t scaleMode = SCALE_FULL;
};

}  // namespace screens
