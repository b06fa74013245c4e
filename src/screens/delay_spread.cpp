#include "screens/delay_spread.h"

#include <memory>
#include <optional>

#include "model/selected_ap.h"
#include "platform/gdi/pen.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/selected_ap_panel.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/heartbeat.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::DELAY_SPREAD_CLASS, [] { return std::make_unique<DelaySpread>(); });
const bool formRegistered = res::RegisterDialog(IDD_DELAY_SPREAD_FORM, res::DialogTemplate{});

// The CLEAR DATA button takes taps strictly inside its frame.
constexpr int kClearLeft = 135, kClearRight = 200;
constexpr int kClearTop = 225, kClearBottom = 240;

// The histogram: bin i at x 100 + i * 120 / 44, one pixel up from y 200 per count.
constexpr int kHistogramLeft = 100;
constexpr int kHistogramSpan = 120;
constexpr int kHistogramBaseY = 200;

// The trace: the newest spread at x 176, 78 of them to the left.
constexpr int kTraceStartX = 175;
constexpr int kTraceNewestX = 176;
constexpr int kTracePoints = 78;

// The bar of the current spread, standing on y 84.
constexpr int kBarLeft = 196, kBarRight = 227, kBarBaseY = 84;

// The slot the next spread goes to, for the whole process.
std::int16_t delaySpreadIndex = 0;

// The class's heartbeat, one for the process: the first repaint shows the red heart.
ui::Heartbeat& ScreenHeartbeat() {
  static ui::Heartbeat heartbeat(true);
  return heartbeat;
}

bool IsOnClearData(gdi::Point p) {
  return p.x > kClearLeft && p.x < kClearRight && p.y > kClearTop && p.y < kClearBottom;
}

}  // namespace

DelaySpread::DelaySpread() : ui::ScreenView(IDD_DELAY_SPREAD_FORM) {
  static_cast<void>(formRegistered);
  delaySpreadHistory.fill(EMPTY_DELAY_SPREAD);
}

DelaySpread::~DelaySpread() = default;

std::int16_t DelaySpread::DelaySpreadIndex() { return delaySpreadIndex; }

void DelaySpread::OnDraw(gdi::Dc& target) {
  // Consumed here as on the multipath screen, so that going back there does not record a level
  // measured long before as the newest one.
  TakeSelectedApUpdate(Collaborators());
  const model::SelectedAp ap = CurrentSelectedAp(Collaborators());

  SelectedApPaint paint(target, GetClientRect(), ui::IDB_DELAY_SPREAD_BACKGROUND, ScreenHeartbeat(), ap,
                        Collaborators());
  gdi::Dc& dc = paint.Memory();

  // A value joins the history on every repaint; a profile without a spread (all zero, as right
  // after a selection) leaves an empty slot and no bar.
  const std::optional<std::uint16_t> spread = RmsDelaySpread(ap.profile);
  StoreSpread(spread ? static_cast<std::int16_t>(*spread) : EMPTY_DELAY_SPREAD);
  CountBins();
  DrawHistogram(dc);
  DrawTrace(dc);
  if (spread) dc.FillSolidRect({kBarLeft, DelaySpreadBarTop(*spread), kBarRight, kBarBaseY}, ui::BLUE);

  paint.Finish(ui::SOFT_KEYS_DELAY_SPREAD);
}

void DelaySpread::StoreSpread(std::int16_t spread) {
  delaySpreadHistory[delaySpreadIndex] = spread;
  delaySpreadIndex = static_cast<std::int16_t>((delaySpreadIndex + 1) % DELAY_SPREAD_SLOTS);
}

void DelaySpread::CountBins() {
  delaySpreadBins.fill(0);
  for (std::int16_t value : delaySpreadHistory) {
    if (value >= 0) ++delaySpreadBins[DelaySpreadBin(value)];
  }
}

void DelaySpread::DrawHistogram(gdi::Dc& dc) {
  gdi::Pen whitePen;
  whitePen.CreatePen(gdi::PS_SOLID, 1, ui::WHITE);
  gdi::Pen* previousPen = dc.SelectObject(&whitePen);
  for (int i = 0; i < DELAY_SPREAD_BINS; ++i) {
    const int x = kHistogramLeft + i * kHistogramSpan / DELAY_SPREAD_BINS;
    const int y = kHistogramBaseY - delaySpreadBins[i];
    if (i == 0) dc.MoveTo(x, y);
    dc.LineTo(x, y);
  }
  dc.SelectObject(previousPen);
}

void DelaySpread::DrawTrace(gdi::Dc& dc) {
  gdi::Pen darkRedPen;
  darkRedPen.CreatePen(gdi::PS_SOLID, 1, ui::DARK_RED);
  gdi::Pen* previousPen = dc.SelectObject(&darkRedPen);
  auto valueAtAge = [this](int age) {
    return delaySpreadHistory[(delaySpreadIndex - 1 - age + 2 * DELAY_SPREAD_SLOTS) % DELAY_SPREAD_SLOTS];
  };
  dc.MoveTo(kTraceStartX, DelaySpreadTraceY(valueAtAge(0)));
  for (int age = 0; age < kTracePoints; ++age) dc.LineTo(kTraceNewestX - age, DelaySpreadTraceY(valueAtAge(age)));
  dc.SelectObject(previousPen);
}

void DelaySpread::OnLButtonDown(unsigned flags, gdi::Point point) {
  if (IsOnClearData(point)) {
    Host().PlaySound(ui::Sound::Ping);
    // The next slot stays where it is: the history simply starts empty from there. No repaint
    // here: every repaint stores a spread, so one asked for by a tap would put a sample into the
    // history that no frame brought; the emptied history shows with the next data.
    delaySpreadHistory.fill(EMPTY_DELAY_SPREAD);
  } else {
    ui::HandleIncTap(point, Collaborators());  // the new number shows at the next repaint
  }
  window::FormView::OnLButtonDown(flags, point);
}

void DelaySpread::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_DELAY_SPREAD, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
