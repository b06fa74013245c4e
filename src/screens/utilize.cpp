#include "screens/utilize.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/board_mode.h"
#include "model/rate_index.h"
#include "model/receiver_access.h"
#include "platform/gdi/font.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::UTILIZE_CLASS, [] { return std::make_unique<Utilize>(); });
const bool formRegistered = res::RegisterDialog(IDD_UTILIZE_FORM, res::DialogTemplate{});

constexpr int kShownRates = 4;  // 1, 2, 5.5 and 11 Mb/s; the "other" row is not shown

// The plot: 0 at y 210, full scale at y 60, channel k's column 15 pixels wide from x 25.
constexpr int kPlotLeft = 25, kPlotRight = 235, kPlotTop = 60, kPlotBottom = 210;
constexpr int kGridStep = 15;
constexpr int kColumnWidth = 15;
constexpr int kCellWidth = 17;

struct Rate {
  const char* legend;
  gdi::Color colour;
  std::int64_t fullScaleDivisor;  // at 100 %; the 10 % scale divides by a tenth of it
  gdi::Rect swatch;
  gdi::Rect legendText;
};

// An entry's position is its rate row: it indexes the state's airtime counters and sets the
// stacking order, with row 0 at the foot of the column.
constexpr Rate kRates[kShownRates] = {
    {"1 Mb", ui::BRIGHT_GREEN, 1000000, {10, 225, 30, 235}, {35, 225, 60, 238}},
    {"2 Mb", ui::RED, 2000000, {70, 225, 90, 235}, {95, 225, 120, 238}},
    {"5 Mb", ui::BRIGHT_BLUE, 5500000, {130, 225, 150, 235}, {155, 225, 180, 238}},
    {"11 Mb", ui::BLACK, 11000000, {190, 225, 210, 235}, {212, 225, 240, 238}},
};

constexpr gdi::Rect kTitleRect{20, 45, 230, 58};

constexpr int ColumnLeft(int channel) { return kPlotLeft + kColumnWidth * (channel - 1); }

}  // namespace

// A row outside the table counts as 0. For a count of 500000 in row 2, full scale gives 400000000
// / 5500000 = 72 and the tenth scale 400000000 / 550000 = 727, both rounded down.
std::int64_t AirtimeUnits(std::uint32_t count, int rateRow, std::int16_t scaleMode) {
  if (rateRow < 0 || rateRow >= kShownRates) return 0;
  const std::int64_t divisor = kRates[rateRow].fullScaleDivisor / (scaleMode == SCALE_FULL ? 1 : 10);
  // Widened before the multiplication: from a count of 5368710 on, 800 times it no longer fits 32
  // bits.
  return std::int64_t{count} * 800 / divisor;
}

// Mentioning formRegistered only marks it as used; the form was registered when that constant was
// initialised.
Utilize::Utilize() : ui::ScreenView(IDD_UTILIZE_FORM) { static_cast<void>(formRegistered); }

Utilize::~Utilize() = default;

void Utilize::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();

  gdi::Font smallFont;
  ui::CreateSmallFont(smallFont, dc);
  gdi::Pen* previousPen = dc.SelectObject(&palette_.darkGreenPen);
  dc.SetTextColor(ui::WHITE);
  dc.FillRect(client, &palette_.whiteBrush);

  // The channel numbers are in the context's own font; the small font starts with the scales.
  DrawChannelStrip(dc);
  gdi::Font* previousFont = dc.SelectObject(&smallFont);
  dc.SetTextColor(ui::BLACK);
  dc.SetBkColor(ui::WHITE);
  DrawScales(dc);

  dc.SetBkColor(ui::WHITE);
  dc.SelectObject(&palette_.skyBluePen);
  for (int k = model::FIRST_CHANNEL; k <= model::LAST_CHANNEL; ++k) DrawColumn(dc, k);

  dc.SetBkColor(ui::WHITE);
  dc.DrawText(scaleMode == SCALE_FULL ? "UTILIZATION (%)(Tap Grid for 10% Mode)"
                                      : "UTILIZATION (%)(Tap Grid for 100% Mode)",
              kTitleRect, 0);
  DrawLegend(dc);

  ui::DrawFooter(dc, ui::SOFT_KEYS_UTILIZE, Collaborators());
  paint.CopyToTarget();

  dc.SelectObject(previousPen);
  dc.SelectObject(previousFont);
}

void Utilize::DrawChannelStrip(gdi::Dc& dc) {
  const model::ReceiverReadings* receiver = Collaborators().readings;
  const int tuned = receiver ? receiver->Measured().tunedChannel.load() : model::FIRST_CHANNEL;
  if (model::IsChannel(tuned))
    dc.FillRect({kCellWidth * tuned - 16, 22, kCellWidth * tuned + 1, 44}, &palette_.darkGreenBrushC);

  dc.SelectObject(&palette_.darkGreenPen);
  dc.MoveTo(1, 22);
  dc.LineTo(238, 22);
  dc.LineTo(238, 44);
  dc.LineTo(1, 44);
  dc.LineTo(1, 22);
  dc.MoveTo(0, 21);
  dc.LineTo(240, 21);

  for (int c = model::FIRST_CHANNEL; c <= model::LAST_CHANNEL; ++c) {
    const int x = kCellWidth * c;
    dc.MoveTo(x, 22);
    dc.LineTo(x, 44);
    const bool isTuned = c == tuned;
    dc.SetTextColor(isTuned ? ui::WHITE : ui::BLACK);
    dc.SetBkColor(isTuned ? ui::DARK_GREEN : ui::WHITE);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", c);
    dc.DrawText(number, {x - 15, 25, x - 1, 40}, 0);
  }
}

void Utilize::DrawScales(gdi::Dc& dc) {
  dc.SelectObject(&palette_.bluePen2px);
  dc.MoveTo(kPlotLeft, kPlotTop);
  dc.LineTo(kPlotLeft, kPlotBottom);
  dc.LineTo(kPlotRight, kPlotBottom);
  dc.LineTo(kPlotRight, kPlotTop);
  dc.LineTo(kPlotLeft, kPlotTop);

  dc.SelectObject(&palette_.blueDashPen);
  dc.SetBkColor(ui::WHITE);
  const int fullScale = scaleMode == SCALE_FULL ? 100 : 10;
  // y 135 is labelled (210 - 135) * 100 / 150 = 50, or 5 on the tenth scale. The first and last
  // labels belong to the frame's own lines, so no dashes are drawn there.
  for (int y = kPlotTop; y <= kPlotBottom; y += kGridStep) {
    if (y != kPlotTop && y != kPlotBottom) {
      dc.MoveTo(kPlotLeft + 1, y);
      dc.LineTo(kPlotRight - 1, y);
    }
    char label[8];
    std::snprintf(label, sizeof label, "%d", (kPlotBottom - y) * fullScale / (kPlotBottom - kPlotTop));
    dc.DrawText(label, {5, y - 6, 29, y + 4}, 0);
  }
}

void Utilize::DrawColumn(gdi::Dc& dc, int channel) {
  const int x = ColumnLeft(channel);
  if (x != kPlotLeft) {
    dc.MoveTo(x, kPlotTop);
    dc.LineTo(x, kPlotBottom);
  }
  dc.SetBkColor(ui::WHITE);
  char label[8];
  std::snprintf(label, sizeof label, "%d", channel);
  dc.DrawText(label, {x + 4, 213, x + 14, 223}, 0);

  const model::ReceiverReadings* state = Collaborators().readings;
  if (!state) return;
  // Each segment stands on the one below; whatever rises past the plot's top is cut off there.
  std::int64_t base = kPlotBottom;
  for (int r = 0; r < kShownRates; ++r) {
    const std::int64_t height = SegmentHeight(AirtimeUnits(state->Measured().airtime[r][channel].load(), r, scaleMode));
    const std::int64_t top = std::max<std::int64_t>(base - height, kPlotTop);
    if (top < base) {
      dc.FillSolidRect({x + 1, static_cast<int>(top), x + kColumnWidth, static_cast<int>(base)}, kRates[r].colour);
    }
    base = top;
  }
}

void Utilize::DrawLegend(gdi::Dc& dc) {
  dc.SetTextColor(ui::BLUE);
  for (const Rate& rate : kRates) {
    dc.FillSolidRect(rate.swatch, rate.colour);
    // Repeated after each swatch, as the fill may have changed the background colour.
    dc.SetBkColor(ui::WHITE);
    dc.DrawText(rate.legend, rate.legendText, 0);
  }
}

void Utilize::OnLButtonDown(unsigned flags, gdi::Point point) {
  if (ui::HandleIncTap(point, Collaborators()) == ui::IncTap::Outside) {
    Host().PlaySound(ui::Sound::Ping);
    scaleMode = scaleMode == SCALE_FULL ? SCALE_TENTH : SCALE_FULL;
  }
  window::FormView::OnLButtonDown(flags, point);
}

void Utilize::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_UTILIZE, virtualKey)) window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
