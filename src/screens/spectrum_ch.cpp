/*
 * Paints the channel spectrum and passes stylus taps and keys on to the helpers it shares with the
 * band screen. A repaint builds the picture in a memory context owned by SpectrumPaint, copies one
 * sweep from the receiver, runs it through the trace table and the marker, and writes the readouts
 * last. The table and marker_ live as long as the view and carry state from one repaint to the
 * next. A tap changes only these two or the INC box, so its effect on the plot appears when OnDraw
 * next runs.
 */
#include "screens/spectrum_ch.h"

#include <cstdio>
#include <memory>

#include "model/board_mode.h"
#include "model/receiver_access.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/spectrum.h"
#include "screens/spectrum_panel.h"
#include "screens/spectrum_plot.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_kit.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

// The factory makes a new view at each call, so traces, switches and marker start afresh with each
// one.
const window::ViewClassRegistrar registrar(ui::SPECTRUM_CH_CLASS, [] { return std::make_unique<SpectrumCh>(); });
const bool formRegistered = res::RegisterDialog(IDD_SPECTRUM_CH_FORM, res::DialogTemplate{});

constexpr gdi::Rect kHeartRect{210, 0, 230, 20};
constexpr gdi::Rect kGraticuleRect{0, 20, 240, 200};
// The button is drawn first in the small font and then again, a little to the right, in the
// readout font, which is the one that shows.
constexpr gdi::Rect kSmallPeakText{8, 203, 40, 215};
constexpr gdi::Rect kSmallSearchText{2, 218, 48, 230};
constexpr gdi::Rect kPeakText{11, 203, 40, 215};
constexpr gdi::Rect kSearchText{5, 218, 48, 230};
// Starts at y 185, just below the lowest trace level: LevelY(-100) is 180.
constexpr gdi::Rect kCentreText{0, 185, 240, 200};
constexpr gdi::Rect kMarkerFrequencyText{0, 20, 119, 35};
constexpr gdi::Rect kMarkerLevelText{120, 20, 240, 35};

}  // namespace

SpectrumCh::SpectrumCh() : ui::ScreenView(IDD_SPECTRUM_CH_FORM) { static_cast<void>(formRegistered); }

SpectrumCh::~SpectrumCh() = default;

void SpectrumCh::OnDraw(gdi::Dc& target) {
  SpectrumPaint paint(target, GetClientRect(), &palette_.darkGreenPen, &palette_.blackBrush);
  gdi::Dc& dc = paint.Memory();
  // Without a kit the graticule is left out and the traces stand on the plain black fill.
  if (const ui::ScreenKit* kit = Collaborators().kit) {
    kit->DrawBitmapRect(dc, ui::IDB_GRATICULE, kGraticuleRect.left, kGraticuleRect.top, kGraticuleRect.right,
                        kGraticuleRect.bottom);
  }
  heartbeat_.Draw(dc, kHeartRect, Collaborators().kit);
  // The white ground has to come before the button and the rows, since it fills the whole panel
  // from y 200 to 239 and would wipe them out.
  dc.FillRect(PANEL_BACKGROUND, &palette_.whiteBrush);
  DrawPeakSearchButton(dc, &palette_.blackBrushB, kSmallPeakText, kSmallSearchText);
  paint.DrawRows(table, CHANNEL_TRACE_FIRST, &palette_.blackBrushB, RowFrame::WholeRow);
  paint.SelectReadoutFont();
  DrawPeakSearchButton(dc, &palette_.blackBrushB, kPeakText, kSearchText);

  // The channel number and the samples come from one sweep, copied under its lock.
  const model::ReceiverReadings* receiver = Collaborators().readings;
  // With no receiver a default sweep takes its place, so the drawing below needs no second null
  // check.
  const model::ChannelSpectrum sweep = receiver ? receiver->ReadChannelSweep() : model::ChannelSpectrum{};
  gdi::Pen* const pens[TRACES_PER_SCREEN] = {&palette_.skyBluePen, &palette_.darkRedPen, &palette_.yellowPen};
  // This has to run before the readouts, because it updates marker_ through a reference and they
  // print the new index and level. Sample 0 is drawn at x 22 and sample 63 at 22 + 63 * 209 / 64 =
  // 227.
  DrawTracesAndMarker(dc, table, CHANNEL_TRACE_FIRST, sweep.samples, ChannelSampleX, pens, palette_.yellowPen,
                      palette_.whitePen, marker_);

  dc.SelectObject(&palette_.yellowPen);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  const int centreMhz = ChannelCentreMhz(sweep.channel);
  char text[64];
  std::snprintf(text, sizeof text, "Ctr: %04d MHz   Span: 22 MHz  Channel %d", centreMhz, sweep.channel);
  dc.DrawText(text, kCentreText, 0);
  // Whole-number division gives steps of 1 MHz, so neighbouring samples can share a reading.
  // Around 2437 MHz, index 32 gives 2437 - 11 + 11 = 2437, and index 63 gives 2437 - 11 + 21 =
  // 2447.
  std::snprintf(text, sizeof text, "Marker: %d MHz", ChannelMarkerMhz(centreMhz, marker_.index));
  dc.DrawText(text, kMarkerFrequencyText, 0);
  std::snprintf(text, sizeof text, "%d dBm", marker_.level);
  dc.DrawText(text, kMarkerLevelText, 0);

  paint.Finish(ui::SOFT_KEYS_SPECTRUM_CH, Collaborators());
}

void SpectrumCh::OnLButtonDown(unsigned flags, gdi::Point point) {
  HandleSpectrumTap(point, table, CHANNEL_TRACE_FIRST, marker_, Host());
  // The base view receives the tap whether or not it hit a switch.
  window::FormView::OnLButtonDown(flags, point);
}

void SpectrumCh::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_SPECTRUM_CH, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
