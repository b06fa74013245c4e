#include "ui/footer.h"

#include "gps/gps_state.h"
#include "model/receiver_access.h"
#include "platform/sys/clock.h"

namespace ui {
namespace {

// The open area of the INC box: its frame and the status line's top rows do not count.
constexpr int kIncLeft = 205;
constexpr int kIncTop = 242;
constexpr int kIncRight = 238;
constexpr int kIncBottom = 254;

}  // namespace

bool GpsPresent(const ScreenCollaborators& collaborators) {
  return collaborators.gps != nullptr && collaborators.gps->present.load();
}

void DrawStatusLine(gdi::Dc& dc, const ScreenCollaborators& collaborators) {
  if (!collaborators.kit) return;
  const sys::SystemTime now = collaborators.clock ? collaborators.clock->LocalTime() : sys::SystemTime{};
  const int marker = collaborators.readings ? collaborators.readings->Switches().markerNumber.load() : 0;
  collaborators.kit->DrawStatusLine(dc, now, marker);
}

void DrawFooter(gdi::Dc& dc, SoftKeyLayout layout, const ScreenCollaborators& collaborators) {
  if (!collaborators.kit) return;
  if (GpsPresent(collaborators)) {
    collaborators.kit->DrawGpsLine(dc, *collaborators.gps);
  } else {
    DrawStatusLine(dc, collaborators);
  }
  collaborators.kit->DrawSoftKeys(dc, layout);
}

bool IsInIncBox(gdi::Point point) {
  return point.x > kIncLeft && point.x < kIncRight && point.y > kIncTop && point.y < kIncBottom;
}

IncTap HandleIncTap(gdi::Point point, const ScreenCollaborators& collaborators) {
  if (!IsInIncBox(point)) return IncTap::Outside;
  if (GpsPresent(collaborators)) return IncTap::Ignored;
  // The marker is a signed 16-bit number that only this thread changes; it wraps like one.
  if (collaborators.requests) ++collaborators.requests->Switches().markerNumber;
  return IncTap::Incremented;
}

}  // namespace ui
