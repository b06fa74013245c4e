// What the screens use besides the frame that shows them: what they read of the receiver state and
// what they change in it, the GPS state, the screen kit, the geiger clicks, the capture log, the
// companion link, the files root and the clock. The process objects make the real ones
// (app/process_objects.h) and the frame hands them to every screen through ui::ScreenHost; a test
// hands its own. No screen reaches any of them another way.
//
// Each collaborator may be missing (null): a frame tested without a board, a benchmark drawing a
// screen alone. A screen then does without it, as it always has: no receiver means the values of
// a fresh one, no GPS means no GPS receiver, no kit means no footer.
#pragma once

#include <cstdint>

namespace gps {
class GpsState;
}
namespace model {
class ReceiverReadings;
class ReceiverRequests;
}
namespace sys {
class Clock;
class FileRoot;
}  // namespace sys

namespace ui {

class ScreenKit;

// The geiger screen's clicks: they run while the screen is shown, at a rate set by the selected
// access point's level.
class GeigerClicks {
 public:
  virtual ~GeigerClicks() = default;
  virtual void Run(bool run) = 0;
  virtual void SetLevel(std::int16_t level) = 0;
};

// What the options screen asks of the capture log: switched off, the buffered records are written
// out at once.
class CaptureLogControl {
 public:
  virtual ~CaptureLogControl() = default;
  virtual void Flush() = 0;
};

// What the options screen asks of the infrared link: the user enabled the external interface.
class CompanionLinkControl {
 public:
  virtual ~CompanionLinkControl() = default;
  virtual void StartLink() = 0;
};

struct ScreenCollaborators {
  // Both are the receiver state, seen from its two sides (model/receiver_access.h).
  model::ReceiverReadings* readings = nullptr;
  model::ReceiverRequests* requests = nullptr;
  const gps::GpsState* gps = nullptr;
  const ScreenKit* kit = nullptr;
  GeigerClicks* clicks = nullptr;
  CaptureLogControl* captureLog = nullptr;
  CompanionLinkControl* companion = nullptr;
  const sys::FileRoot* files = nullptr;
  const sys::Clock* clock = nullptr;
};

}  // namespace ui
