#include "screens/usage.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "model/board_mode.h"
#include "model/receiver_access.h"
#include "platform/gdi/font.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/usage_graphs.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

// Both registrations happen as side effects of initialising these constants, without a call from
// elsewhere.
const window::ViewClassRegistrar registrar(ui::USAGE_CLASS, [] { return std::make_unique<Usage>(); });
const bool formRegistered = res::RegisterDialog(IDD_USAGE_FORM, res::DialogTemplate{});

// In tenths of a point, so 100 makes a 10-point font.
constexpr int kChannelFontTenths = 100;

struct Counter {
  const char* label;
  gdi::Rect labelRect;
  gdi::Rect valueRect;
  std::atomic<std::uint32_t> model::Measurements::*counter;
};

constexpr gdi::Rect kCounterBand{0, 21, 240, 56};
const Counter kCounters[] = {
    {"TOTAL :", {5, 22, 50, 32}, {60, 22, 90, 32}, &model::Measurements::totalFrames},
    {"BEACON:", {5, 32, 50, 42}, {60, 32, 90, 42}, &model::Measurements::beaconFrames},
    {"MGMT  :", {5, 42, 50, 52}, {60, 42, 90, 52}, &model::Measurements::managementFrames},
    {"CTRL:", {100, 22, 145, 32}, {150, 22, 180, 32}, &model::Measurements::controlFrames},
    {"DATA:", {100, 32, 145, 42}, {150, 32, 180, 42}, &model::Measurements::dataFrames},
    {"RSRV:", {100, 42, 145, 52}, {150, 42, 180, 52}, &model::Measurements::reservedFrames},
    {"AUTH:", {180, 22, 215, 32}, {220, 22, 240, 32}, &model::Measurements::authFrames},
    {"DEAU:", {180, 32, 215, 42}, {220, 32, 240, 42}, &model::Measurements::deauthFrames},
};

// The channel strip: channel n's cell spans 17n - 16 to 17n + 1 between its separators.
constexpr int kCellWidth = 17;
// The strip's top line at y 55 falls on the last pixel row of the counter band, so the band has to
// be painted first.
constexpr int kStripTop = 55, kStripBottom = 70;
constexpr int kStripLeft = 1, kStripRight = 238;

// Both graphs: columns 15 pixels wide from x 25, axis labels left of the frame.
constexpr int kGraphLeft = 25, kGraphRight = 235;
constexpr int kGridLeft = 26, kGridRight = 234;
constexpr int kColumnWidth = 15;
// Both graphs are 60 pixels high, so a step is a quarter of either: 25 percent in the share graph,
// 15 dB in the level graph.
constexpr int kAxisStep = 15;
constexpr int kShareTop = 80, kShareBottom = 140;
constexpr int kLevelTop = 160, kLevelBottom = 220;
// A level bar's top is 130 - level: -30 dBm reaches the frame's top, -90 its foot.
constexpr int kLevelToTop = 130;

// Channel 1 starts at x 25 and channel 14 at 25 + 15 * 13 = 220, so the last column ends at 235,
// the frame's right side.
int ColumnX(int channel) { return kGraphLeft + kColumnWidth * (channel - 1); }

// The value travels as a long, so the format must hold exactly one long conversion, such as %ld.
// Font and colours are whatever the caller has selected.
void DrawInt(gdi::Dc& dc, const char* format, long value, const gdi::Rect& rect) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  dc.DrawText(text, rect, 0);
}

// The 2-pixel frame of a graph and its three dashed grid lines.
void DrawGraphFrame(gdi::Dc& dc, ui::ViewPalette& palette, int top, int bottom) {
  gdi::Pen* previousPen = dc.SelectObject(&palette.bluePen2px);
  dc.MoveTo(kGraphLeft, top);
  dc.LineTo(kGraphLeft, bottom);
  dc.LineTo(kGraphRight, bottom);
  dc.LineTo(kGraphRight, top);
  dc.LineTo(kGraphLeft, top);
  dc.SelectObject(previousPen);
}

// Lines fall strictly between top and bottom: from 80 to 140 they are at y 95, 110 and 125. Both
// callers set a white background first, which is what shows in the gaps of a dashed GDI pen in
// opaque mode.
void DrawGrid(gdi::Dc& dc, ui::ViewPalette& palette, int top, int bottom) {
  gdi::Pen* previousPen = dc.SelectObject(&palette.blueDashPen);
  for (int y = top + kAxisStep; y < bottom; y += kAxisStep) {
    dc.MoveTo(kGridLeft, y);
    dc.LineTo(kGridRight, y);
  }
  dc.SelectObject(previousPen);
}

}  // namespace

Usage::Usage() : ui::ScreenView(IDD_USAGE_FORM) { static_cast<void>(formRegistered); }

Usage::~Usage() = default;

void Usage::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();

  gdi::Font smallFont;
  ui::CreateSmallFont(smallFont, dc);
  gdi::Font channelFont;
  channelFont.CreatePointFont(kChannelFontTenths, ui::SYSTEM_FACE, &dc);

  dc.FillSolidRect(client, ui::WHITE);
  gdi::Font* previousFont = dc.SelectObject(&smallFont);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::NAVY);

  DrawCounterBand(dc);
  DrawChannelStrip(dc, channelFont);
  dc.SelectObject(&smallFont);
  DrawShareGraph(dc);
  DrawLevelGraph(dc);
  ui::DrawFooter(dc, ui::SOFT_KEYS_USAGE, Collaborators());

  paint.CopyToTarget();
  dc.SelectObject(previousFont);
}

void Usage::DrawCounterBand(gdi::Dc& dc) {
  dc.FillRect(kCounterBand, &palette_.navyBrush);
  const model::ReceiverReadings* state = Collaborators().readings;
  for (const Counter& counter : kCounters) {
    dc.DrawText(counter.label, counter.labelRect, 0);
    const std::uint32_t value = state ? (state->Measured().*counter.counter).load() : 0;
    DrawInt(dc, "%ld", static_cast<long>(value), counter.valueRect);
  }
}

void Usage::DrawChannelStrip(gdi::Dc& dc, gdi::Font& channelFont) {
  dc.SetBkColor(ui::WHITE);
  dc.SelectObject(&channelFont);
  const model::ReceiverReadings* readings = Collaborators().readings;
  const int tuned = readings ? readings->Measured().tunedChannel.load() : 0;
  dc.FillRect({kCellWidth * tuned - 16, kStripTop, kCellWidth * tuned + 1, kStripBottom}, &palette_.darkRedBrush);

  gdi::Pen* previousPen = dc.SelectObject(&palette_.darkRedPen);
  dc.MoveTo(kStripLeft, kStripTop);
  dc.LineTo(kStripRight, kStripTop);
  dc.LineTo(kStripRight, kStripBottom);
  dc.LineTo(kStripLeft, kStripBottom);
  dc.LineTo(kStripLeft, kStripTop);
  dc.MoveTo(0, kStripTop);
  dc.LineTo(240, kStripTop);
  for (int n = 1; n <= USAGE_CHANNELS; ++n) {
    dc.MoveTo(kCellWidth * n, kStripTop);
    dc.LineTo(kCellWidth * n, kStripBottom);
  }
  dc.SelectObject(previousPen);

  for (int n = 1; n <= USAGE_CHANNELS; ++n) {
    const bool isTuned = n == tuned;
    dc.SetTextColor(isTuned ? ui::WHITE : ui::DARK_RED);
    dc.SetBkColor(isTuned ? ui::DARK_RED : ui::WHITE);
    // The number sits between the separators, a pixel clear of the strip's outline.
    DrawInt(dc, "%02ld", n, {kCellWidth * n - 15, 56, kCellWidth * n - 1, 69});
  }
}

void Usage::DrawShareGraph(gdi::Dc& dc) {
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::WHITE);
  DrawGraphFrame(dc, palette_, kShareTop, kShareBottom);
  DrawGrid(dc, palette_, kShareTop, kShareBottom);
  for (int y = kShareTop; y <= kShareBottom; y += kAxisStep)
    DrawInt(dc, "%ld", (kShareBottom - y) * 100 / (kShareBottom - kShareTop), {5, y - 6, 29, y + 4});

  const model::ReceiverReadings* state = Collaborators().readings;
  const std::uint32_t sum = state ? state->Measured().channelFramesSum.load() : 0;
  for (int n = 1; n <= USAGE_CHANNELS; ++n) {
    const int x = ColumnX(n);
    DrawInt(dc, "%ld", n, {x + 4, 143, x + 14, 153});
    // Before the first frame there is no share to show, not a share of zero.
    if (sum == 0) continue;
    const int percent = ChannelSharePercent(state->Measured().channelFrames[n].load(), sum);
    const int top = ShareBarTop(percent);
    dc.FillSolidRect({x, top, x + 14, kShareBottom}, ShareBarColor(percent));
    dc.SetBkColor(ui::WHITE);
    DrawInt(dc, "%ld", percent, {x + 1, top - 14, x + 14, top - 4});
  }
}

void Usage::DrawLevelGraph(gdi::Dc& dc) {
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::WHITE);
  DrawGraphFrame(dc, palette_, kLevelTop, kLevelBottom);
  gdi::Pen* previousPen = dc.SelectObject(&palette_.bluePen2px);
  for (int x = kGraphLeft + kColumnWidth; x < kGraphRight; x += kColumnWidth) {
    dc.MoveTo(x, kLevelTop);
    dc.LineTo(x, kLevelBottom);
  }
  dc.SelectObject(previousPen);
  DrawGrid(dc, palette_, kLevelTop, kLevelBottom);
  for (int y = kLevelTop; y <= kLevelBottom; y += kAxisStep)
    DrawInt(dc, "%ld", (kLevelBottom - y) - 90, {5, y - 6, 29, y + 4});

  const LevelsByChannel byChannel = Collaborators().readings ? CollectChannelLevels(Collaborators().readings->Table())
                                                            : LevelsByChannel{};
  for (int n = 1; n <= USAGE_CHANNELS; ++n) {
    const int x = ColumnX(n);
    DrawInt(dc, "%ld", n, {x + 4, 222, x + 14, 232});
    const ChannelLevels& column = byChannel[n];
    if (column.count == 0) continue;
    // Past 15 records the bars have no width and the column stays empty.
    const int width = LevelBarWidth(column.count);
    for (int i = 0; width > 0 && i < column.count; ++i) {
      // Bars are not clipped to the frame: a level above -30 dBm rises over it. One below
      // -90 dBm would have its top under its foot and draws nothing.
      dc.FillSolidRect({x + i * width, kLevelToTop - column.levels[i], x + (i + 1) * width, kLevelBottom},
                       LevelBarColor(i));
    }
    dc.SetBkColor(ui::WHITE);
  }
}

void Usage::OnLButtonDown(unsigned flags, gdi::Point point) {
  ui::HandleIncTap(point, Collaborators());  // the new marker number shows at the next repaint
  window::FormView::OnLButtonDown(flags, point);
}

void Usage::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_USAGE, virtualKey)) window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
