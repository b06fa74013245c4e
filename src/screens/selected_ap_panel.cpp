#include "screens/selected_ap_panel.h"

#include <algorithm>
#include <cstdio>

#include "model/rate_index.h"
#include "model/receiver_access.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/screen_fonts.h"
#include "ui/screen_kit.h"

namespace screens {
namespace {

constexpr gdi::Rect kMacRect{0, 0, 80, 10};
constexpr gdi::Rect kSsidRect{0, 12, 80, 22};
constexpr gdi::Rect kFramesSeenRect{40, 45, 80, 55};
constexpr gdi::Rect kFramesRect{40, 55, 80, 65};

// Rows 1Mb, 2Mb, 5.5Mb and 11Mb of the rate table; the last sits lower, as its row is taller.
constexpr int kRateRowTops[model::MEASURED_RATE_COUNT] = {87, 98, 109, 122};
constexpr int kRateRowHeight = 10;
constexpr int kUseLeft = 30, kUseRight = 60;
constexpr int kPerLeft = 56, kPerRight = 80;

// The values the quality is taken over: two chips before the main path, the path and two after.
constexpr int kQualityPoints = 17;
constexpr int kMainPathIndex = 8;
constexpr unsigned kMaxQuality = 100;

constexpr int kGaugeLeft = 43, kGaugeRight = 73;
constexpr int kGaugeFoot = 235;
constexpr int kGaugeFullTop = 145;
constexpr int kPixelsPerPercent = 3;
// Where the scale beside the gauge is read for the gauge's colour.
constexpr int kScaleX = 40;

void DrawNumber(gdi::Dc& dc, const char* format, double value, const gdi::Rect& rect) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  dc.DrawText(text, rect, 0);
}

void DrawCount(gdi::Dc& dc, std::uint32_t count, const gdi::Rect& rect) {
  // Counts are unsigned: a long session must not turn them negative.
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(count));
  dc.DrawText(text, rect, 0);
}

}  // namespace

model::SelectedAp CurrentSelectedAp(const ui::ScreenCollaborators& collaborators) {
  return collaborators.readings ? collaborators.readings->CopySelectedAp() : model::SelectedAp{};
}

bool TakeSelectedApUpdate(const ui::ScreenCollaborators& collaborators) {
  return collaborators.readings && collaborators.readings->TakeSelectedApUpdate();
}

void DrawSelectedApTexts(gdi::Dc& dc, const model::SelectedAp& ap) {
  char text[sizeof ap.ssid + 1];
  std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof ap.mac), ap.mac);
  dc.DrawText(text, kMacRect, 0);
  std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof ap.ssid), ap.ssid);
  dc.DrawText(text, kSsidRect, 0);
  DrawCount(dc, ap.framesSeen, kFramesSeenRect);
  DrawCount(dc, ap.frames, kFramesRect);

  dc.SetBkColor(ui::DARK_RED);
  // The error column overlaps the use column by four pixels: it is drawn second and may cover
  // the end of a long use figure.
  for (int rate = 0; rate < model::MEASURED_RATE_COUNT; ++rate) {
    const int top = kRateRowTops[rate];
    DrawNumber(dc, "%.1f", ap.rateStats[rate].usePercent, {kUseLeft, top, kUseRight, top + kRateRowHeight});
  }
  for (int rate = 0; rate < model::MEASURED_RATE_COUNT; ++rate) {
    const int top = kRateRowTops[rate];
    DrawNumber(dc, "%.1f", ap.rateStats[rate].perPercent, {kPerLeft, top, kPerRight, top + kRateRowHeight});
  }
}

std::optional<unsigned> SignalQuality(const std::uint16_t (&profile)[model::PROFILE_POINTS]) {
  // Summed at full width: seventeen strong values exceed 16 bits, and a wrapped sum would turn a
  // strong profile into a nonsense reading.
  std::uint32_t sum = 0;
  for (int i = 0; i < kQualityPoints; ++i) sum += profile[i];
  if (sum == 0) return std::nullopt;
  const double share = static_cast<double>(profile[kMainPathIndex]) / static_cast<double>(sum) * 100.0;
  return std::min(static_cast<unsigned>(share), kMaxQuality);
}

int GaugeTop(unsigned quality) {
  const int top = kGaugeFoot - kPixelsPerPercent * static_cast<int>(std::min(quality, kMaxQuality));
  return std::max(top, kGaugeFullTop);
}

void DrawSignalQualityGauge(gdi::Dc& dc, const std::uint16_t (&profile)[model::PROFILE_POINTS]) {
  const std::optional<unsigned> quality = SignalQuality(profile);
  if (!quality) return;
  const int top = GaugeTop(*quality);
  // The scale beside the gauge says good, fair or poor in its own colours; the gauge borrows the
  // colour of the band its top reaches.
  dc.FillSolidRect({kGaugeLeft, top, kGaugeRight, kGaugeFoot}, dc.GetPixel(kScaleX, top));
}

SelectedApPaint::SelectedApPaint(gdi::Dc& target, const gdi::Rect& client, int backgroundBitmap,
                                 ui::Heartbeat& heartbeat, const model::SelectedAp& ap,
                                 const ui::ScreenCollaborators& collaborators)
    : paint_(target, client), ap_(ap), collaborators_(collaborators) {
  // The background is 240 x 215 and drawn stretched over the whole body.
  constexpr int kBackgroundSize = 240;
  constexpr gdi::Rect kHeartRect{90, 90, 115, 115};
  gdi::Dc& dc = paint_.Memory();
  ui::CreateSmallFont(font_, dc);
  previousFont_ = dc.SelectObject(&font_);
  if (collaborators.kit) collaborators.kit->DrawBitmap(dc, backgroundBitmap, 0, 0, kBackgroundSize, kBackgroundSize);
  dc.SetTextColor(ui::WHITE);
  dc.SetBkColor(ui::NAVY);
  heartbeat.Draw(dc, kHeartRect, collaborators.kit);
  DrawSelectedApTexts(dc, ap);
}

void SelectedApPaint::Finish(ui::SoftKeyLayout layout) {
  gdi::Dc& dc = paint_.Memory();
  DrawSignalQualityGauge(dc, ap_.profile);
  ui::DrawFooter(dc, layout, collaborators_);
  paint_.CopyToTarget();
  dc.SelectObject(previousFont_);
}

}  // namespace screens
