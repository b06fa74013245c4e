/*
 * Paints the strip below a screen's body and stretches bitmap resources into place. The status
 * line and the GPS line fill the same band, so a caller draws one or the other, and the soft-key
 * bar sits below them. Values to show arrive as arguments or are read from the GPS state during
 * the call. Only the clock line selects a font; the GPS line and the soft keys use whatever font
 * the context holds.
 */
#include "ui/screen_kit.h"

#include <cstdio>

#include "gps/gps_format.h"
#include "gps/gps_state.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "ui/bitmap_drawing.h"
#include "ui/colors.h"
#include "ui/screen_bands.h"
#include "ui/screen_fonts.h"

namespace ui {

namespace {

constexpr gdi::Rect kRtcLabelRect{5, 242, 40, 253};
constexpr gdi::Rect kDateRect{45, 242, 90, 253};
constexpr gdi::Rect kTimeRect{95, 242, 140, 253};
constexpr gdi::Rect kMarkerRect{145, 242, 209, 253};
constexpr gdi::Rect kIncTextRect{212, 240, 236, 253};

// With no INC box on this line, the fields run on to the right edge at 240.
constexpr gdi::Rect kGpsLabelRect{5, 242, 40, 253};
constexpr gdi::Rect kGpsDateRect{35, 242, 90, 253};
constexpr gdi::Rect kGpsTimeRect{95, 242, 140, 253};
constexpr gdi::Rect kGpsLatitudeRect{145, 242, 190, 253};
constexpr gdi::Rect kGpsLongitudeRect{195, 242, 240, 253};

struct GpsLineColors {
  gdi::Color text;
  gdi::Color background;
};

// A fix shows in calm colours (yellow for two dimensions, green for three); anything else warns.
GpsLineColors ColorsOf(std::uint8_t statusCode) {
  switch (statusCode) {
    case gps::GPS_FIX_2D:
      return {BLACK, YELLOW};
    case gps::GPS_FIX_3D:
      return {WHITE, DARK_GREEN};
    default:
      return {WHITE, DARK_RED};
  }
}

}  // namespace

ScreenKit::~ScreenKit() = default;

void ScreenKit::DrawStatusLine(gdi::Dc& dc, const sys::SystemTime& now, int markerNumber) const {
  gdi::Font font;
  CreateSmallFont(font, dc);
  gdi::Font* previousFont = dc.SelectObject(&font);

  dc.SetTextColor(WHITE);
  dc.SetBkColor(NAVY);
  dc.FillSolidRect(STATUS_LINE_RECT, NAVY);

  char date[32];
  char time[32];
  char markerText[32];
  // The date is not padded but the time is: 3/7/2024 beside 09:05:00.
  std::snprintf(date, sizeof date, "%d/%d/%d", now.month, now.day, now.year);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  std::snprintf(markerText, sizeof markerText, "Marker #%d", markerNumber);
  dc.DrawText("RTC", kRtcLabelRect, gdi::DT_VCENTER);
  dc.DrawText(date, kDateRect, gdi::DT_VCENTER);
  dc.DrawText(time, kTimeRect, gdi::DT_VCENTER);
  dc.DrawText(markerText, kMarkerRect, gdi::DT_VCENTER);

  // Drawn after the marker text, whose rectangle ends at 209, so the box's white fill from 205
  // covers any overlap.
  DrawIncBox(dc);

  // The font is a local object, so the context must let go of it before it is destroyed on return.
  dc.SelectObject(previousFont);
}

void ScreenKit::DrawIncBox(gdi::Dc& dc) const {
  dc.SetTextColor(RED);
  dc.SetBkColor(WHITE);
  dc.FillSolidRect(IncBoxRect, WHITE);
  dc.DrawText("INC", kIncTextRect, gdi::DT_VCENTER);
  gdi::Brush frame;
  frame.CreateSolidBrush(RED);
  // The frame goes last because the fill covers its pixels and the text rectangle shares its top
  // row.
  dc.FrameRect(IncBoxRect, &frame);
}

void ScreenKit::DrawGpsLine(gdi::Dc& dc, const gps::GpsState& gps) const {
  // The status is loaded once, so text and background colours belong to the same fix.
  const GpsLineColors colors = ColorsOf(gps.statusCode.load());
  dc.SetTextColor(colors.text);
  dc.FillSolidRect(STATUS_LINE_RECT, colors.background);
  dc.DrawText("GPS", kGpsLabelRect, 0);
  dc.DrawText(gps::FormatGpsDate(gps), kGpsDateRect, 0);
  dc.DrawText(gps::FormatGpsTime(gps), kGpsTimeRect, 0);
  dc.DrawText(gps::FormatGpsLatitude(gps), kGpsLatitudeRect, 0);
  dc.DrawText(gps::FormatGpsLongitude(gps), kGpsLongitudeRect, 0);
}

void ScreenKit::DrawSoftKeys(gdi::Dc& dc, SoftKeyLayout layout) const {
  dc.FillSolidRect(SOFT_KEY_BAR_RECT, BLACK);
  dc.SetTextColor(WHITE);
  const auto labels = LabelsOf(layout);
  if (!labels) return;
  for (int slot = 0; slot < SOFT_KEY_SLOTS; ++slot) dc.DrawText((*labels)[slot], SOFT_KEY_LABEL_RECTS[slot], 0);
}

void ScreenKit::DrawBitmap(gdi::Dc& dc, int bitmapId, int x, int y, int width, int height) const {
  // Turns a size into edges: x 10 with width 30 gives right 40. DrawBitmapRect takes the edges
  // themselves.
  DrawResourceBitmap(dc, nullptr, bitmapId, {x, y, x + width, y + height});
}

void ScreenKit::DrawBitmapRect(gdi::Dc& dc, int bitmapId, int left, int top, int right, int bottom) const {
  DrawResourceBitmap(dc, nullptr, bitmapId, {left, top, right, bottom});
}

}  // namespace ui
