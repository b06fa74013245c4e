/*
 * Draws the panel and finds the switch under a tap, using the same row tops and column edges for
 * both, so that what is seen and what responds stay together. It keeps no state: the switches are
 * read from the caller's table, and PanelTapAt only reports a row, which the caller converts to a
 * trace number and acts on.
 */
#include "screens/spectrum_panel.h"

#include "ui/colors.h"

namespace screens {
namespace {

// The fill covers the whole row; onText and onBackground apply only to a switch that is on.
struct RowLook {
  const char* label;
  gdi::Color fill;
  gdi::Color onText;
  gdi::Color onBackground;
};

constexpr RowLook kRows[TRACES_PER_SCREEN] = {
    {"TRACE 1", ui::SKY_BLUE, ui::WHITE, ui::BLUE},
    {"TRACE 2", ui::RED, ui::WHITE, ui::RED},
    {"TRACE 3", ui::YELLOW, ui::BLACK, ui::YELLOW},
};

// The three switches of a row, left to right: where the label is drawn and where a tap counts.
constexpr int kLiveLabelLeft = 62;
constexpr int kLiveLeft = 60, kLiveRight = 110;
constexpr int kVisibleLeft = 120, kVisibleRight = 170;
constexpr int kPeakHoldLeft = 180, kPeakHoldRight = 230;
constexpr int kRowRight = 235;

// Callers add the row to their first trace number, so a row beyond the third would reach outside
// the screen's group.
constexpr int kTapRows = 3;

void DrawSwitch(gdi::Dc& dc, const char* text, const gdi::Rect& rect, bool on, const RowLook& look) {
  dc.SetTextColor(on ? look.onText : ui::WHITE);
  dc.SetBkColor(on ? look.onBackground : ui::BLACK);
  dc.DrawText(text, rect, 0);
}

// Both edges are excluded: trace row 1 spans y 202 to 212, so 203 to 211 count.
bool Inside(int value, int low, int high) { return value > low && value < high; }

}  // namespace

void DrawPeakSearchButton(gdi::Dc& dc, const gdi::Brush* frameBrush, const gdi::Rect& peakText,
                          const gdi::Rect& searchText) {
  dc.SetTextColor(ui::WHITE);
  dc.FillSolidRect(PEAK_SEARCH_BUTTON, ui::DARK_RED);
  dc.SetBkColor(ui::DARK_RED);
  dc.FrameRect(PEAK_SEARCH_BUTTON, frameBrush);
  dc.DrawText("PEAK", peakText, 0);
  dc.DrawText("SEARCH", searchText, 0);
}

void DrawTraceRows(gdi::Dc& dc, const SpectrumTraces& table, int firstTrace, const gdi::Brush* frameBrush,
                   RowFrame frame) {
  for (int row = 1; row <= TRACES_PER_SCREEN; ++row) {
    const RowLook& look = kRows[row - 1];
    // With firstTrace 4, row 3 shows trace 6.
    const int t = firstTrace + row - 1;
    const int top = TraceRowTop(row);
    const int bottom = top + TRACE_ROW_HEIGHT;
    const gdi::Rect wholeRow{kLiveLeft, top, kRowRight, bottom};
    const gdi::Rect peakHoldCell{kPeakHoldLeft, top, kPeakHoldRight, bottom};
    // The fill comes first because it would cover the labels, and the frame last so that they
    // cannot paint over it.
    dc.FillSolidRect(wholeRow, look.fill);
    DrawSwitch(dc, look.label, {kLiveLabelLeft, top, kLiveRight, bottom}, table.traceLive[t], look);
    DrawSwitch(dc, "VISIBLE", {kVisibleLeft, top, kVisibleRight, bottom}, table.traceVisible[t], look);
    DrawSwitch(dc, "PEAK HOLD", peakHoldCell, table.tracePeakHold[t], look);
    dc.FrameRect(frame == RowFrame::WholeRow ? wholeRow : peakHoldCell, frameBrush);
  }
}

PanelTap PanelTapAt(gdi::Point point) {
  if (Inside(point.x, PEAK_SEARCH_BUTTON.left, PEAK_SEARCH_BUTTON.right) &&
      Inside(point.y, PEAK_SEARCH_BUTTON.top, PEAK_SEARCH_BUTTON.bottom))
    return {PanelSwitch::PeakSearch, 0};
  // The rows start at y 202, 214 and 226 and do not overlap, so at most one matches. A tap at y
  // 213 falls between two rows and leaves row at 0.
  int row = 0;
  for (int r = 1; r <= kTapRows; ++r) {
    if (Inside(point.y, TraceRowTop(r), TraceRowTop(r) + TRACE_ROW_HEIGHT)) row = r;
  }
  if (row == 0) return {};
  if (Inside(point.x, kLiveLeft, kLiveRight)) return {PanelSwitch::Live, row};
  if (Inside(point.x, kVisibleLeft, kVisibleRight)) return {PanelSwitch::Visible, row};
  if (Inside(point.x, kPeakHoldLeft, kPeakHoldRight)) return {PanelSwitch::PeakHold, row};
  return {};
}

}  // namespace screens
