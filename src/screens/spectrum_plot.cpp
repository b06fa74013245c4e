/*
 * Holds the repaint frame, the trace pass and the tap handling common to both spectrum screens. A
 * repaint constructs SpectrumPaint, draws into its memory context and ends with Finish. Table and
 * marker belong to the calling screen and are changed by reference. A tap on the search button
 * only sets searchPending, which the next DrawTracesAndMarker uses up.
 */
#include "screens/spectrum_plot.h"

#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_fonts.h"

namespace screens {

SpectrumPaint::SpectrumPaint(gdi::Dc& target, const gdi::Rect& client, gdi::Pen* firstPen, const gdi::Brush* black)
    : paint_(target, client) {
  gdi::Dc& dc = paint_.Memory();
  ui::CreateSmallFont(smallFont_, dc);
  // The font and pen found here are kept for Finish to put back; firstPen must stay alive while it
  // is selected.
  previousFont_ = dc.SelectObject(&smallFont_);
  previousPen_ = dc.SelectObject(firstPen);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  dc.FillRect(client, black);
}

void SpectrumPaint::DrawRows(const SpectrumTraces& table, int firstTrace, const gdi::Brush* frameBrush,
                             RowFrame frame) {
  gdi::Dc& dc = paint_.Memory();
  gdi::Font rowFont;
  ui::CreateBoldFont(rowFont, ui::BOLD_10_HEIGHT);
  dc.SelectObject(&rowFont);
  DrawTraceRows(dc, table, firstTrace, frameBrush, frame);
  // rowFont dies at the end of this function, so the context must let go of it first.
  dc.SelectObject(&smallFont_);
}

void SpectrumPaint::SelectReadoutFont() {
  if (!readoutFont_.IsValid()) ui::CreateBoldFont(readoutFont_, ui::BOLD_12_HEIGHT);
  paint_.Memory().SelectObject(&readoutFont_);
}

void SpectrumPaint::Finish(ui::SoftKeyLayout layout, const ui::ScreenCollaborators& collaborators) {
  gdi::Dc& dc = paint_.Memory();
  dc.SelectObject(&smallFont_);
  ui::DrawFooter(dc, layout, collaborators);
  // The copy comes after the footer, or the footer would be missing from the screen.
  paint_.CopyToTarget();
  dc.SelectObject(previousPen_);
  dc.SelectObject(previousFont_);
}

void DrawTracesAndMarker(gdi::Dc& dc, SpectrumTraces& table, int firstTrace, std::span<const std::int16_t> samples,
                         int (*sampleX)(int), gdi::Pen* const (&pens)[TRACES_PER_SCREEN], gdi::Pen& yellowPen,
                         gdi::Pen& whitePen, SpectrumMarker& marker) {
  dc.SelectObject(&yellowPen);
  if (marker.searchPending) {
    // Starting at the floor lets the old level play no part in the search. If no trace is visible,
    // the marker stays at index 0 and -100 dBm.
    marker.index = 0;
    marker.level = LEVEL_FLOOR_DBM;
  }
  // The pass refers to the marker's own index and level, so what TakeSample finds is stored there
  // directly.
  MarkerPass pass{marker.index, marker.level, marker.searchPending};
  for (int row = 0; row < TRACES_PER_SCREEN; ++row) {
    const int t = firstTrace + row;
    // A hidden trace is skipped entirely: it stores nothing from this sweep, even when it is the
    // live one.
    if (!table.traceVisible[t]) continue;
    dc.SelectObject(pens[row]);
    for (int i = 0; i < static_cast<int>(samples.size()); ++i)
      TakeSample(table, t, i, samples[i], sampleX(i), dc, pass);
  }
  marker.searchPending = false;
  dc.SelectObject(&whitePen);
  DrawMarkerDiamond(dc, pass, sampleX(marker.index));
}

void HandleSpectrumTap(gdi::Point point, SpectrumTraces& table, int firstTrace, SpectrumMarker& marker,
                       ui::ScreenHost& host) {
  const PanelTap tap = PanelTapAt(point);
  if (tap.what == PanelSwitch::None) {
    ui::HandleIncTap(point, host.Collaborators());
    return;
  }
  host.PlaySound(ui::Sound::Ping);
  // Row 2 on the channel screen gives 4 + 2 - 1 = 5. Peak search does not use t.
  const int t = firstTrace + tap.row - 1;
  switch (tap.what) {
    case PanelSwitch::PeakSearch:
      marker.searchPending = true;
      break;
    case PanelSwitch::Live:
      table.SelectLiveTrace(t);
      break;
    case PanelSwitch::Visible:
      table.ToggleTraceVisible(t);
      break;
    case PanelSwitch::PeakHold:
      table.ToggleTracePeakHold(t);
      break;
    case PanelSwitch::None:
      break;
  }
}

}  // namespace screens
