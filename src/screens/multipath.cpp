#include "screens/multipath.h"

#include <algorithm>
#include <memory>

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

const window::ViewClassRegistrar registrar(ui::MULTIPATH_CLASS, [] { return std::make_unique<Multipath>(); });
const bool formRegistered = res::RegisterDialog(IDD_MULTIPATH_FORM, res::DialogTemplate{});

// The correlation chart: 44 values across x 132 to 229, 2500 and above at its top (y 118).
constexpr int kProfileLeft = 132;
constexpr int kProfileSpan = 100;
constexpr int kProfileBaseY = 218;
constexpr int kProfileFullScale = 2500;
constexpr int kProfilePixels = 140;
constexpr int kProfileMaxHeight = 100;

// The level chart: -30 dBm at y 5, -100 at y 75, the newest level at x 228.
constexpr int kHistoryRight = 228;
constexpr int kHistoryStartY = 75;
constexpr int kLevelToY = -25;  // y = kLevelToY - level
constexpr std::int8_t kStrongestShownDbm = -30;
constexpr std::int8_t kWeakestShownDbm = -100;

// The class's heartbeat, one for the process: the first repaint shows the red heart.
ui::Heartbeat& ScreenHeartbeat() {
  static ui::Heartbeat heartbeat(true);
  return heartbeat;
}

}  // namespace

Multipath::Multipath() : ui::ScreenView(IDD_MULTIPATH_FORM) {
  static_cast<void>(formRegistered);
  rssiHistory.fill(RSSI_HISTORY_INITIAL_DBM);
}

Multipath::~Multipath() = default;

void Multipath::OnDraw(gdi::Dc& target) {
  const bool newFrame = TakeSelectedApUpdate(Collaborators());
  const model::SelectedAp ap = CurrentSelectedAp(Collaborators());

  SelectedApPaint paint(target, GetClientRect(), ui::IDB_MULTIPATH_BACKGROUND, ScreenHeartbeat(), ap,
                        Collaborators());
  gdi::Dc& dc = paint.Memory();
  DrawProfile(dc, ap);
  if (newFrame) StoreLevel(ap.rssi);
  DrawLevelHistory(dc);
  paint.Finish(ui::SOFT_KEYS_MULTIPATH);
}

void Multipath::DrawProfile(gdi::Dc& dc, const model::SelectedAp& ap) {
  gdi::Pen whitePen;
  whitePen.CreatePen(gdi::PS_SOLID, 1, ui::WHITE);
  gdi::Pen* previousPen = dc.SelectObject(&whitePen);
  for (int i = 0; i < model::PROFILE_POINTS; ++i) {
    const int x = kProfileLeft + i * kProfileSpan / model::PROFILE_POINTS;
    const int height = std::min(ap.profile[i] * kProfilePixels / kProfileFullScale, kProfileMaxHeight);
    const int y = kProfileBaseY - height;
    if (i == 0) dc.MoveTo(x, y);
    dc.LineTo(x, y);
  }
  dc.SelectObject(previousPen);
}

void Multipath::StoreLevel(std::int8_t rssi) {
  rssiHistory[rssiHistoryIndex] = std::clamp(rssi, kWeakestShownDbm, kStrongestShownDbm);
  rssiHistoryIndex = static_cast<std::int16_t>((rssiHistoryIndex + 1) % RSSI_HISTORY_SLOTS);
}

void Multipath::DrawLevelHistory(gdi::Dc& dc) {
  gdi::Pen darkRedPen;
  darkRedPen.CreatePen(gdi::PS_SOLID, 1, ui::DARK_RED);
  gdi::Pen* previousPen = dc.SelectObject(&darkRedPen);
  dc.MoveTo(kHistoryRight, kHistoryStartY);
  // From the newest level, the slot before the next one to write, back through the ring.
  for (int age = 0; age < RSSI_HISTORY_SLOTS; ++age) {
    const int slot = (rssiHistoryIndex - 1 - age + 2 * RSSI_HISTORY_SLOTS) % RSSI_HISTORY_SLOTS;
    dc.LineTo(kHistoryRight - age, kLevelToY - rssiHistory[slot]);
  }
  dc.SelectObject(previousPen);
}

void Multipath::OnLButtonDown(unsigned flags, gdi::Point point) {
  // The new marker number shows at the next repaint, as every change a tap makes here.
  ui::HandleIncTap(point, Collaborators());
  window::FormView::OnLButtonDown(flags, point);
}

void Multipath::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_MULTIPATH, virtualKey))
    window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
