#include "screens/geiger.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "model/receiver_access.h"
#include "platform/gdi/font.h"
#include "platform/res/resources.h"
#include "platform/window/view_factory.h"
#include "screens/navigation.h"
#include "screens/selected_ap_panel.h"
#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_classes.h"
#include "ui/screen_fonts.h"
#include "ui/screen_numbers.h"
#include "ui/soft_key_layout.h"

namespace screens {
namespace {

const window::ViewClassRegistrar registrar(ui::GEIGER_CLASS, [] { return std::make_unique<Geiger>(); });
const bool formRegistered = res::RegisterDialog(IDD_GEIGER_FORM, res::DialogTemplate{});

constexpr gdi::Rect kNameBand{0, 21, 240, 46};
constexpr gdi::Rect kMacLabel{5, 22, 30, 32};
constexpr gdi::Rect kMacText{40, 22, 240, 32};
constexpr gdi::Rect kSsidLabel{5, 32, 30, 42};
constexpr gdi::Rect kSsidText{40, 32, 240, 42};

struct Segment {
  gdi::Point from;
  gdi::Point to;
};

// The trapezoid the scale is drawn in: its far (top) edge stands for -90 dBm, its near one for -30.
constexpr Segment kScaleOutline[] = {
    {{205, 230}, {35, 230}},
    {{40, 230}, {100, 170}},
    {{95, 170}, {145, 170}},
    {{140, 170}, {200, 230}},
};

struct ScaleMark {
  const char* label;
  gdi::Rect labelRect;
  std::optional<Segment> rung;
};

constexpr ScaleMark kScaleMarks[] = {
    {"-90", {70, 165, 90, 175}, Segment{{85, 180}, {155, 180}}},
    {"-80", {60, 175, 80, 185}, Segment{{75, 190}, {165, 190}}},
    {"-70", {50, 185, 70, 195}, Segment{{65, 200}, {175, 200}}},
    {"-60", {40, 195, 60, 205}, Segment{{55, 210}, {185, 210}}},
    {"-50", {30, 205, 50, 215}, Segment{{45, 220}, {195, 220}}},
    {"-40", {20, 215, 40, 225}, std::nullopt},
    {"-30", {10, 225, 30, 235}, std::nullopt},
};

// One ring more for every 10 dB above the floor; a level exactly on a step does not reach the
// ring of that step. Drawn from the outside in, each ellipse filled black over the ones before, so
// that only a ring of each stays in the level's colour.
struct Ring {
  std::int16_t above;
  gdi::Rect bounds;
};

constexpr Ring kRings[] = {
    {-40, {30, 52, 210, 138}}, {-50, {40, 55, 200, 135}}, {-60, {50, 58, 190, 132}},
    {-70, {60, 61, 180, 129}}, {-80, {70, 64, 170, 126}}, {-90, {80, 67, 160, 123}},
};
constexpr gdi::Rect kInnermostRing{90, 70, 150, 120};

void DrawSegment(gdi::Dc& dc, const Segment& segment) {
  dc.MoveTo(segment.from.x, segment.from.y);
  dc.LineTo(segment.to.x, segment.to.y);
}

std::int16_t LimitedLevel(std::int8_t rssi) {
  return std::clamp<std::int16_t>(rssi, GEIGER_LEVEL_FLOOR, GEIGER_LEVEL_CEILING);
}

}  // namespace

Geiger::Geiger() : ui::ScreenView(IDD_GEIGER_FORM) { static_cast<void>(formRegistered); }

Geiger::~Geiger() = default;

void Geiger::OnDraw(gdi::Dc& target) {
  const gdi::Rect client = GetClientRect();
  ui::BufferedPaint paint(target, client);
  gdi::Dc& dc = paint.Memory();
  const model::SelectedAp selected = CurrentSelectedAp(Collaborators());

  gdi::Font font;
  ui::CreateSmallFont(font, dc);
  gdi::Font* previousFont = dc.SelectObject(&font);
  gdi::Pen* previousPen = dc.SelectObject(&palette_.yellowPen);
  gdi::Brush* previousBrush = dc.SelectObject(&palette_.blackBrushB);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::NAVY);
  dc.FillSolidRect(client, ui::BLACK);

  dc.FillSolidRect(kNameBand, ui::BLUE);
  dc.DrawText("MAC", kMacLabel, 0);
  dc.DrawText(selected.mac, kMacText, 0);
  dc.DrawText("SSID", kSsidLabel, 0);
  dc.DrawText(selected.ssid, kSsidText, 0);

  DrawScale(dc);
  const std::int16_t level = LimitedLevel(selected.rssi);
  dc.SelectObject(LevelPen(level));
  dc.SelectObject(&palette_.blackBrushB);
  DrawRings(dc, level);
  FillScale(dc, level);
  DrawAntenna(dc);
  if (ui::GeigerClicks* clicks = Collaborators().clicks) clicks->SetLevel(level);

  ui::DrawFooter(dc, ui::SOFT_KEYS_GEIGER, Collaborators());
  paint.CopyToTarget();
  dc.SelectObject(previousBrush);
  dc.SelectObject(previousPen);
  dc.SelectObject(previousFont);
}

void Geiger::DrawScale(gdi::Dc& dc) {
  dc.SetTextColor(ui::YELLOW);
  dc.SetBkColor(ui::BLACK);
  dc.SelectObject(&palette_.yellowPen);
  for (const Segment& side : kScaleOutline) DrawSegment(dc, side);
  for (const ScaleMark& mark : kScaleMarks) {
    dc.DrawText(mark.label, mark.labelRect, 0);
    if (mark.rung) DrawSegment(dc, *mark.rung);
  }
}

void Geiger::DrawRings(gdi::Dc& dc, std::int16_t level) {
  for (const Ring& ring : kRings) {
    if (level > ring.above) dc.Ellipse(ring.bounds);
  }
  dc.Ellipse(kInnermostRing);
}

// One line per dB, from the far edge (row 170, -90 dBm) down to the level's row, level + 260; each
// as wide as the trapezoid at its row, whose sides run at 45 degrees.
void Geiger::FillScale(gdi::Dc& dc, std::int16_t level) {
  for (int y = 170; y <= level + 260; ++y) {
    dc.MoveTo(265 - y, y);
    dc.LineTo(y - 25, y);
  }
}

// A triangle standing on its tip, on a mast down to the scale's far edge.
void Geiger::DrawAntenna(gdi::Dc& dc) {
  dc.SelectObject(&palette_.skyBluePen);
  dc.MoveTo(120, 115);
  dc.LineTo(100, 85);
  dc.LineTo(140, 85);
  dc.LineTo(120, 115);
  dc.MoveTo(120, 105);
  dc.LineTo(120, 170);
}

// Brighter colours as the access point comes closer; a level on a step boundary takes the colour
// below it.
gdi::Pen* Geiger::LevelPen(std::int16_t level) {
  if (level > -50) return &palette_.whitePen5px;
  if (level > -60) return &palette_.yellowPen5px;
  if (level > -70) return &palette_.orangePen5px;
  if (level > -80) return &palette_.darkRedPen5px;
  return &palette_.mauvePen5px;
}

void Geiger::OnLButtonDown(unsigned flags, gdi::Point point) {
  // The new marker number shows at the next repaint: a repaint of its own would also hand the
  // clicks a level that no new frame brought.
  ui::HandleIncTap(point, Collaborators());
  window::FormView::OnLButtonDown(flags, point);
}

void Geiger::OnKeyUp(unsigned virtualKey, unsigned repeatCount, unsigned flags) {
  // Where the arrows lead is the navigation table's, shared with the command bar's soft keys.
  if (!NavigateByKey(Host(), ui::SCREEN_GEIGER, virtualKey)) window::FormView::OnKeyUp(virtualKey, repeatCount, flags);
}

}  // namespace screens
