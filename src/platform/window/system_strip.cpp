#include "platform/window/system_strip.h"

#include "platform/window/button_face.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/ui_colors.h"

namespace window {

namespace {
// The start button's place at the left end, as on the handheld's task bar.
constexpr gdi::Rect START_BUTTON{2, 3, 34, 22};
// A four-pane flag, drawn simply, in the start button.
constexpr gdi::Rect FLAG_PANES[] = {{10, 7, 15, 12}, {16, 7, 21, 12}, {10, 13, 15, 18}, {16, 13, 21, 18}};
constexpr gdi::Color FLAG_COLOURS[] = {gdi::Rgb(255, 0, 0), gdi::Rgb(0, 192, 0), gdi::Rgb(0, 0, 255),
                                       gdi::Rgb(255, 192, 0)};
}  // namespace

void DrawSystemStrip(gdi::Dc& dc) {
  const gdi::Rect strip{0, 0, DISPLAY_WIDTH, SYSTEM_STRIP_HEIGHT};
  dc.FillSolidRect(strip, BUTTON_FACE);
  // The raised top edge that separates the strip from the screen above.
  dc.FillSolidRect({0, 0, DISPLAY_WIDTH, 1}, BUTTON_FACE);
  dc.FillSolidRect({0, 1, DISPLAY_WIDTH, 2}, BUTTON_HIGHLIGHT);
  DrawRaisedEdge(dc, START_BUTTON);
  for (int i = 0; i < 4; ++i) dc.FillSolidRect(FLAG_PANES[i], FLAG_COLOURS[i]);
}

}  // namespace window
