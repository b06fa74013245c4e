// The application messages the receive thread sends to the main frame, and the narrow road it
// sends them by.
//
// The receive thread never touches a window: it posts one of four parameterless messages and the
// main frame acts on it on the user-interface thread. The one exception is the low-battery
// warning, a modal box shown from the receive thread itself, which holds up only that thread.
#pragma once

#include <cstdint>

namespace model {

inline constexpr uint32_t WM_APP_REFRESH = 0x8064;          // repaint the active screen
inline constexpr uint32_t WM_APP_UNAUTHORIZED_AP = 0x8065;  // raise the unauthorized-AP alarm
inline constexpr uint32_t WM_APP_FLUSH_LOG = 0x8066;        // write the capture buffer to the file
inline constexpr uint32_t WM_APP_FORWARD = 0x8067;          // queue the forward record on the IR link

// What the receiver state knows of the main frame. The application wires it to the frame's
// message queue; tests count what arrives.
class AppMessageTarget {
 public:
  virtual ~AppMessageTarget() = default;

  // Queues one of the WM_APP_* messages (both parameters 0). Never waits.
  virtual void PostAppMessage(uint32_t message) = 0;

  // Shows a modal box with an OK button and no icon, and returns when it is closed. Called from
  // the receive thread; it blocks that thread only.
  virtual void ShowWarning(const char* text, const char* caption) = 0;
};

}  // namespace model
