#include "screens/spectrum_ch.h"

#include <cstdio>
#include <memory>

#include "model/board_mode.h"
#include "model/receiver_state.h"
#include "platform/gdi/font.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/spectrum.h"
#include "screens/spectrum_panel.h"
#include "ui/bitmap_ids.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_kit.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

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
constexpr gdi::Rect kCentreText{0, 185, 240, 200};
constexpr gdi::Rect kMarkerFrequencyText{0, 20, 119, 35};
constexpr gdi::Rect kMarkerLevelText{120, 20, 240, 35};

}  // namespace

SpectrumCh::SpectrumCh() : ui::ScreenView(IDD_SPECTRUM_CH_FORM) { static_cast<void>(formRegistered); }

SpectrumCh::~SpectrumCh() = default;

void SpectrumCh::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();

  gdi::Pen* previousPen = dc.SelectObject(&palette_.darkGreenPen);
  gdi::Font smallFont;
  ui::CreateSmallFont(smallFont, dc);
  gdi::Font* previousFont = dc.SelectObject(&smallFont);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  dc.FillRect(client, &palette_.blackBrush);

  if (const ui::ScreenKit* kit = Collaborators().kit) {
    kit->DrawBitmapRect(dc, ui::IDB_GRATICULE, kGraticuleRect.left, kGraticuleRect.top,
                        kGraticuleRect.right, kGraticuleRect.bottom);
  }
  heartbeat_.Draw(dc, kHeartRect, Collaborators().kit);
  dc.FillRect(PANEL_BACKGROUND, &palette_.whiteBrush);
  DrawPeakSearchButton(dc, &palette_.blackBrushB, kSmallPeakText, kSmallSearchText);

  {
    gdi::Font rowFont;
    ui::CreateBoldFont(rowFont, ui::BOLD_10_HEIGHT);
    dc.SelectObject(&rowFont);
    DrawTraceRows(dc, table, CHANNEL_TRACE_FIRST, &palette_.blackBrushB, RowFrame::WholeRow);
    dc.SelectObject(&smallFont);
  }
  gdi::Font readoutFont;
  ui::CreateBoldFont(readoutFont, ui::BOLD_12_HEIGHT);
  dc.SelectObject(&readoutFont);
  DrawPeakSearchButton(dc, &palette_.blackBrushB, kPeakText, kSearchText);

  dc.SelectObject(&palette_.yellowPen);
  if (peakSearchPending) {
    markerIndex = 0;
    markerLevel = LEVEL_FLOOR_DBM;
  }
  MarkerPass marker{markerIndex, markerLevel, peakSearchPending};
  // The channel number and the samples come from one sweep, copied under its lock.
  const model::ChannelSpectrum sweep = Collaborators().receiver ? Collaborators().receiver->ReadChannelSweep()
                                                               : model::ChannelSpectrum{};
  gdi::Pen* const pens[TRACES_PER_SCREEN] = {&palette_.skyBluePen, &palette_.darkRedPen, &palette_.yellowPen};
  for (int row = 0; row < TRACES_PER_SCREEN; ++row) {
    const int t = CHANNEL_TRACE_FIRST + row;
    if (!table.traceVisible[t]) continue;
    dc.SelectObject(pens[row]);
    for (int i = 0; i < CHANNEL_SAMPLES; ++i)
      TakeSample(table, t, i, sweep.samples[i], ChannelSampleX(i), dc, marker);
  }
  peakSearchPending = false;
  dc.SelectObject(&palette_.whitePen);
  DrawMarkerDiamond(dc, marker, ChannelSampleX(markerIndex));

  dc.SelectObject(&palette_.yellowPen);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::BLACK);
  const int centreMhz = ChannelCentreMhz(sweep.channel);
  char text[64];
  std::snprintf(text, sizeof text, "Ctr: %04d MHz   Span: 22 MHz  Channel %d", centreMhz, sweep.channel);
  dc.DrawText(text, kCentreText, 0);
  std::snprintf(text, sizeof text, "Marker: %d MHz", ChannelMarkerMhz(centreMhz, markerIndex));
  dc.DrawText(text, kMarkerFrequencyText, 0);
  std::snprintf(text, sizeof text, "%d dBm", markerLevel);
  dc.DrawText(text, kMarkerLevelText, 0);

  dc.SelectObject(&smallFont);
  ui::DrawFooter(dc, ui::SOFT_KEYS_SPECTRUM_CH, Collaborators());
  paint.CopyToTarget();

  dc.SelectObject(previousPen);
  dc.SelectObject(previousFont);
}

void SpectrumCh::OnLButtonDown(unsigned flags, gdi::Point point) {
  const PanelTap tap = PanelTapAt(point);
  const int t = CHANNEL_TRACE_FIRST + tap.row - 1;
  switch (tap.what) {
    case PanelSwitch::PeakSearch:
      Host().PlaySound(ui::Sound::Ping);
      peakSearchPending = true;
      break;
    case PanelSwitch::Live:
      SelectLiveTrace(t);
      Host().PlaySound(ui::Sound::Ping);
      break;
    case PanelSwitch::Visible:
      ToggleTraceVisible(t);
      Host().PlaySound(ui::Sound::Ping);
      break;
    case PanelSwitch::PeakHold:
      ToggleTracePeakHold(t);
      Host().PlaySound(ui::Sound::Ping);
      break;
    case PanelSwitch::None:
      ui::HandleIncTap(point, Collaborators());
      break;
  }
  window::FormView::OnLButtonDown(flags, point);
}

void SpectrumCh::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_SPECTRUM_CH, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
