#include "ui/footer.h"

#include "gps/gps_state.h"
#include "model/receiver_state.h"

namespace ui {
namespace {

// The open area of the INC box: its frame and the status line's top rows do not count.
constexpr int kIncLeft = 205;
constexpr int kIncTop = 242;
constexpr int kIncRight = 238;
constexpr int kIncBottom = 254;

}  // namespace

bool GpsPresent() { return gps::g_pGps != nullptr && gps::g_pGps->present.load(); }

void DrawFooter(gdi::Dc& dc, SoftKeyLayout layout) {
  if (!g_pScreenKit) return;
  if (GpsPresent()) {
    g_pScreenKit->DrawGpsLine(dc);
  } else {
    g_pScreenKit->DrawStatusLine(dc);
  }
  g_pScreenKit->DrawSoftKeys(dc, layout);
}

bool IsInIncBox(gdi::Point point) {
  return point.x > kIncLeft && point.x < kIncRight && point.y > kIncTop && point.y < kIncBottom;
}

IncTap HandleIncTap(gdi::Point point) {
  if (!IsInIncBox(point)) return IncTap::Outside;
  if (GpsPresent()) return IncTap::Ignored;
  // The marker is a signed 16-bit number that only this thread changes; it wraps like one.
  if (model::g_pReceiverState) ++model::g_pReceiverState->markerNumber;
  return IncTap::Incremented;
}

}  // namespace ui
