// The delay-spread screen: the selected access point's correlation profile turned into one
// number, its RMS delay spread, shown as a bar, as a trace of recent values and as a histogram
// of the last 90, beside the same left panel as the multipath screen. CLEAR DATA empties the
// history; Right returns to the multipath screen.
#pragma once

#include <array>
#include <cstdint>

#include "screens/delay_spread_math.h"
#include "ui/screen_view.h"

namespace screens {

inline constexpr int IDD_DELAY_SPREAD_FORM = 118;  // a form without controls

// Spreads the history keeps, one per repaint of this screen.
inline constexpr int DELAY_SPREAD_SLOTS = 90;
// A slot that holds no spread: never filled, cleared, or taken from a profile without one.
inline constexpr std::int16_t EMPTY_DELAY_SPREAD = -1;

class DelaySpread : public ui::ScreenView {
 public:
  DelaySpread();
  ~DelaySpread() override;

  void OnDraw(gdi::Dc& dc) override;
  // CLEAR DATA, then the INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Right returns to the multipath screen.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  const std::array<std::int16_t, DELAY_SPREAD_SLOTS>& DelaySpreadHistory() const { return delaySpreadHistory; }
  const std::array<std::uint16_t, DELAY_SPREAD_BINS>& DelaySpreadBins() const { return delaySpreadBins; }
  // The next slot to write: one for the process, so it survives the screen and CLEAR DATA.
  static std::int16_t DelaySpreadIndex();

 private:
  void StoreSpread(std::int16_t spread);
  void CountBins();
  void DrawHistogram(gdi::Dc& dc);
  void DrawTrace(gdi::Dc& dc);

  std::array<std::int16_t, DELAY_SPREAD_SLOTS> delaySpreadHistory;
  std::array<std::uint16_t, DELAY_SPREAD_BINS> delaySpreadBins{};
};

}  // namespace screens
