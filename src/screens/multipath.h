// The multipath screen: how the selected access point's signal reaches the unit. The correlation
// profile of its latest frame (echoes show as secondary peaks), the history of its level, the
// signal-quality gauge and the per-rate use and error table. Left opens the delay spread, Right
// the geiger screen with its clicks, Down the station list scanning all channels.
#pragma once

#include <array>
#include <cstdint>

#include "model/selected_ap.h"
#include "ui/screen_view.h"

namespace screens {

inline constexpr int IDD_MULTIPATH_FORM = 116;  // a form without controls

// Levels the history keeps: one per measured frame, the newest drawn on the right.
inline constexpr int RSSI_HISTORY_SLOTS = 99;
inline constexpr std::int16_t RSSI_HISTORY_INITIAL_DBM = -90;

class Multipath : public ui::ScreenView {
 public:
  Multipath();
  ~Multipath() override;

  void OnDraw(gdi::Dc& dc) override;
  // The INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Left to the delay spread, Right to the geiger screen, Down to the station list; Up nothing.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  const std::array<std::int16_t, RSSI_HISTORY_SLOTS>& RssiHistory() const { return rssiHistory; }
  std::int16_t RssiHistoryIndex() const { return rssiHistoryIndex; }

 private:
  // The level of a newly measured frame joins the history, limited to the chart's -100 to -30.
  void StoreLevel(std::int8_t rssi);
  void DrawProfile(gdi::Dc& dc, const model::SelectedAp& ap);
  void DrawLevelHistory(gdi::Dc& dc);

  // Kept for the life of the screen, across selections: a new access point's trace starts where
  // the previous one's ended.
  std::array<std::int16_t, RSSI_HISTORY_SLOTS> rssiHistory;
  std::int16_t rssiHistoryIndex = 0;
};

}  // namespace screens
