// What the band and channel spectrum screens do alike around their plots: the repaint, double
// buffered in the small font with the panel's rows in the row font and the readouts in the
// readout font; the traces of one sweep with the marker pass and its diamond; and a tap on the
// panel.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/pen.h"
#include "screens/spectrum_panel.h"
#include "screens/spectrum_traces.h"
#include "ui/buffered_paint.h"
#include "ui/screen_host.h"
#include "ui/soft_key_layout.h"

namespace screens {

// Made, it has filled the client area black, selected the small font, white text on black and
// firstPen; Finish draws the footer in the small font, copies the picture to the screen and puts
// the pen and font back.
class SpectrumPaint {
 public:
  SpectrumPaint(gdi::Dc& target, const gdi::Rect& client, gdi::Pen* firstPen, const gdi::Brush* black);
  SpectrumPaint(const SpectrumPaint&) = delete;
  SpectrumPaint& operator=(const SpectrumPaint&) = delete;

  gdi::Dc& Memory() { return paint_.Memory(); }
  // The panel's three trace rows (DrawTraceRows) in the bold row font, then the small font again.
  void DrawRows(const SpectrumTraces& table, int firstTrace, const gdi::Brush* frameBrush, RowFrame frame);
  // The bold readout font, until Finish.
  void SelectReadoutFont();
  void Finish(ui::SoftKeyLayout layout, const ui::ScreenCollaborators& collaborators);

 private:
  ui::BufferedPaint paint_;
  gdi::Font smallFont_;
  gdi::Font readoutFont_;
  gdi::Pen* previousPen_ = nullptr;
  gdi::Font* previousFont_ = nullptr;
};

// The marker and the pending peak search of a spectrum screen.
struct SpectrumMarker {
  std::int16_t index;
  std::int16_t level;
  bool searchPending = false;
};

// The visible traces firstTrace to firstTrace + 2 take their samples from one sweep and are drawn
// in their rows' pens (sky blue, dark red, yellow), sample i at sampleX(i); then the marker's
// diamond in whitePen. A pending peak search starts from the floor and ends here.
void DrawTracesAndMarker(gdi::Dc& dc, SpectrumTraces& table, int firstTrace, std::span<const std::int16_t> samples,
                         int (*sampleX)(int), gdi::Pen* const (&pens)[TRACES_PER_SCREEN], gdi::Pen& yellowPen,
                         gdi::Pen& whitePen, SpectrumMarker& marker);

// A stylus tap on a spectrum screen: PEAK SEARCH asks for a search at the next repaint, a row's
// switch changes trace firstTrace + row - 1, each with the click; anywhere else the INC box rule.
// Nothing repaints here: the next sweep shows the change.
void HandleSpectrumTap(gdi::Point point, SpectrumTraces& table, int firstTrace, SpectrumMarker& marker,
                       ui::ScreenHost& host);

}  // namespace screens
