// The station list: the access points (and, in all-station mode, the stations) of the table, five
// to a page, under a strip of the 14 channels that shows the tuned one. A channel tap keeps the
// board on that channel, the survey-all box sends it scanning again, and a row tap picks that
// access point for the multipath analysis.
#pragma once

#include <array>
#include <cstdint>

#include "screens/station_page.h"
#include "ui/screen_controls.h"
#include "ui/screen_view.h"
#include "ui/view_palette.h"

namespace screens {

inline constexpr int IDD_STATIONS_FORM = 114;  // a form without controls

class Stations : public ui::ScreenView, public ui::PagedList {
 public:
  Stations();
  ~Stations() override;

  void OnDraw(gdi::Dc& dc) override;
  // The channel strip, the survey-all box and the rows, then the INC box.
  void OnLButtonDown(unsigned flags, gdi::Point point) override;
  // Left to the main menu, Up and Down turn the pages.
  void OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;

  // ui::PagedList, also reached from the command bar's arrows.
  void PreviousPage() override;
  void NextPage() override;

  // Channel 1 to 14: the board stays on it; SURVEY_ALL: it scans every channel again. Either way
  // the table starts afresh from what the board hears next.
  void SelectChannel(int channel);
  // Row 1 to 6: the access point that row showed at the last repaint becomes the selected one and
  // the multipath screen opens; a row that showed nothing does nothing.
  void SelectRow(int row);

  int Page() const { return page; }
  bool LastPage() const { return lastPage; }

 private:
  // Slot 0 is unused so that row r is slot r; the seventh stays empty behind the never-filled row 6.
  static constexpr int kRowSlots = 7;

  void DrawChannelStrip(gdi::Dc& dc);
  void DrawHeadings(gdi::Dc& dc);
  void DrawListGrid(gdi::Dc& dc);
  void DrawRow(gdi::Dc& dc, int row, const StationRow& record);
  void DrawPageTexts(gdi::Dc& dc, int listedCount);
  void RememberRow(int row, const StationRow& record);

  ui::ViewPalette palette_;
  bool lastPage = true;
  std::uint16_t channelFilter = 0;
  std::uint16_t firstItem = 1;
  std::uint16_t rowsDrawn = 0;
  std::uint16_t page = 1;
  std::uint16_t rowsPerPage = ROWS_PER_PAGE;
  std::array<std::array<char, 32>, kRowSlots> rowMac{};
  std::array<std::array<char, 64>, kRowSlots> rowSsid{};
  std::array<std::int16_t, kRowSlots> rowChannel{};
  std::array<bool, kRowSlots> rowValid{};
  int listedCount_ = 0;  // records listed at the last repaint
};

}  // namespace screens
