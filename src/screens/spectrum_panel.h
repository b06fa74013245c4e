// The control panel under both spectrum plots: the PEAK SEARCH button and the three trace rows
// with their TRACE, VISIBLE and PEAK HOLD switches, drawn the same way on both screens, and
// which switch a tap lands on.
#pragma once

#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/geometry.h"
#include "screens/spectrum_traces.h"

namespace screens {

inline constexpr gdi::Rect PANEL_BACKGROUND{0, 200, 240, 239};
inline constexpr gdi::Rect PEAK_SEARCH_BUTTON{1, 202, 50, 233};

// The top of trace row 1 to 3; each row is ten pixels high.
constexpr int TraceRowTop(int row) { return 202 + 12 * (row - 1); }
inline constexpr int TRACE_ROW_HEIGHT = 10;

// The button in the font selected now: dark red, framed with frameBrush, white words.
void DrawPeakSearchButton(gdi::Dc& dc, const gdi::Brush* frameBrush, const gdi::Rect& peakText,
                          const gdi::Rect& searchText);

enum class RowFrame {
  PeakHoldCell,  // the band screen frames the PEAK HOLD cell
  WholeRow,      // the channel screen frames the whole row
};

// The three rows for the traces firstTrace to firstTrace + 2, in the font selected now. A switch
// that is on shows in its row's colours, one that is off white on black.
void DrawTraceRows(gdi::Dc& dc, const SpectrumTraces& table, int firstTrace, const gdi::Brush* frameBrush,
                   RowFrame frame);

enum class PanelSwitch { None, PeakSearch, Live, Visible, PeakHold };

struct PanelTap {
  PanelSwitch what = PanelSwitch::None;
  int row = 0;  // 1 to 3 for the row switches
};

// The switch under a stylus tap; each area counts strictly inside its edges.
PanelTap PanelTapAt(gdi::Point point);

}  // namespace screens
