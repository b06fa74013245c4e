/*
 * Paints the band spectrum into an off-screen picture and turns taps and keys into changes of the
 * state the next repaint shows. OnDraw layers background, shade, trace rows, traces and readouts,
 * then hands the picture over in Finish. The shaded channel, the trace table and the marker
 * outlive a repaint, while pens, brush and sweep copy are made anew each time. Taps and channel
 * steps only change that state; the drawing reads it back.
 */
#include "screens/spectrum.h"

#include <cstdio>
#include <memory>

#include "model/board_mode.h"
#include "model/receiver_access.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/pen.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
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

const window::ViewClassRegistrar registrar(ui::SPECTRUM_CLASS, [] { return std::make_unique<Spectrum>(); });
// The template is empty because the form has no controls; the constructor passes the same id to
// the base view.
const bool formRegistered = res::RegisterDialog(IDD_SPECTRUM_FORM, res::DialogTemplate{});

// FrequencyX gives 2.2 pixels per MHz, so 24 pixels either side shade about 22 MHz.
constexpr int kShadeHalfWidth = 24;
constexpr int kPlotTop = 40;
constexpr int kPlotBottom = 180;

constexpr gdi::Rect kHeartRect{210, 0, 230, 20};
constexpr gdi::Rect kGraticuleRect{0, 20, 240, 200};
constexpr gdi::Rect kPeakText{8, 203, 40, 215};
constexpr gdi::Rect kSearchText{2, 218, 48, 230};
constexpr gdi::Rect kMarkerFrequencyText{0, 20, 119, 35};
constexpr gdi::Rect kMarkerLevelText{120, 20, 240, 35};
constexpr gdi::Rect kSpanText{0, 185, 240, 200};

}  // namespace

Spectrum::Spectrum() : ui::ScreenView(IDD_SPECTRUM_FORM) { static_cast<void>(formRegistered); }

Spectrum::~Spectrum() = default;

void Spectrum::OnDraw(gdi::Dc& target) {
  // This screen makes its drawing objects for each repaint rather than keeping a palette.
  gdi::Brush blackBrush;
  blackBrush.CreateSolidBrush(ui::BLACK);
  gdi::Pen darkGreenPen, yellowPen, darkRedPen, skyBluePen, whitePen;
  darkGreenPen.CreatePen(gdi::PS_SOLID, 1, ui::DARK_GREEN);
  yellowPen.CreatePen(gdi::PS_SOLID, 1, ui::YELLOW);
  darkRedPen.CreatePen(gdi::PS_SOLID, 1, ui::DARK_RED);
  skyBluePen.CreatePen(gdi::PS_SOLID, 1, ui::SKY_BLUE);
  whitePen.CreatePen(gdi::PS_SOLID, 1, ui::WHITE);

  // Pens and brush are declared before paint and so destroyed after it, as its dc may still have
  // one selected.
  SpectrumPaint paint(target, GetClientRect(), &darkGreenPen, &blackBrush);
  gdi::Dc& dc = paint.Memory();
  heartbeat_.Draw(dc, kHeartRect, Collaborators().kit);
  dc.FillSolidRect(PANEL_BACKGROUND, ui::WHITE);
  if (const ui::ScreenKit* kit = Collaborators().kit) {
    kit->DrawBitmapRect(dc, ui::IDB_GRATICULE, kGraticuleRect.left, kGraticuleRect.top, kGraticuleRect.right,
                        kGraticuleRect.bottom);
  }
  // Channel 1, at 2412 MHz, gives 12 * 22 / 10 + 20 = 46, so the shade runs from 22 to 70. It is
  // filled after the graticule, which would cover it, and before the traces, which it would hide.
  const int shadeX = FrequencyX(ChannelCentreMhz(shadeChannel));
  dc.FillSolidRect({shadeX - kShadeHalfWidth, kPlotTop, shadeX + kShadeHalfWidth, kPlotBottom}, ui::GREY);

  DrawPeakSearchButton(dc, &blackBrush, kPeakText, kSearchText);
  paint.DrawRows(table, BAND_TRACE_FIRST, &blackBrush, RowFrame::PeakHoldCell);
  paint.SelectReadoutFont();

  // One repaint uses one whole sweep, copied under its lock.
  const model::ReceiverReadings* receiver = Collaborators().readings;
  // Without readings a value-initialised sweep goes through the same drawing path.
  const model::BandSpectrum sweep = receiver ? receiver->ReadBandSweep() : model::BandSpectrum{};
  gdi::Pen* const pens[TRACES_PER_SCREEN] = {&skyBluePen, &darkRedPen, &yellowPen};
  DrawTracesAndMarker(dc, table, BAND_TRACE_FIRST, sweep.samples, BandSampleX, pens, yellowPen, whitePen, marker_);

  dc.SelectObject(&yellowPen);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  // The span text is the longest: 41 fixed characters, so even an 11-character number and the
  // terminator fit.
  char text[64];
  // Index 138 reads 2401 + 138 * 94 / 273 = 2448 MHz, the fraction being dropped.
  std::snprintf(text, sizeof text, "Marker: %d MHz", BandMarkerMhz(marker_.index));
  dc.DrawText(text, kMarkerFrequencyText, 0);
  std::snprintf(text, sizeof text, "%d dBm", marker_.level);
  dc.DrawText(text, kMarkerLevelText, 0);
  std::snprintf(text, sizeof text, "Ctr: 2450 MHz   Span: 100 MHz  Shade: Ch#%d", shadeChannel);
  dc.DrawText(text, kSpanText, 0);

  paint.Finish(ui::SOFT_KEYS_SPECTRUM, Collaborators());
}

void Spectrum::OnLButtonDown(unsigned flags, gdi::Point point) {
  HandleSpectrumTap(point, table, BAND_TRACE_FIRST, marker_, Host());
  // The base class gets the tap whether or not it hit something here.
  window::FormView::OnLButtonDown(flags, point);
}

void Spectrum::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_SPECTRUM, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

void Spectrum::ChannelDown() {
  // At the first channel the step does nothing instead of wrapping round; no repaint is requested
  // here.
  if (shadeChannel > model::FIRST_CHANNEL) --shadeChannel;
}

void Spectrum::ChannelUp() {
  if (shadeChannel < model::LAST_CHANNEL) ++shadeChannel;
}

std::uint8_t Spectrum::ShadeChannel() const { return static_cast<std::uint8_t>(shadeChannel); }

}  // namespace screens
