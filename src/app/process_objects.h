// The one owner of the process-wide objects: made in the start-up order while the main frame is
// created, taken apart in the reverse order when it goes. They are handed to those that use them:
// to the screens as their collaborators (ForScreens), to the dispatcher on the receive thread.
// While they exist, the g_p pointers (g_pCaptureLog, g_pReceiverState, g_pGps, g_pScreenKit,
// g_pBoardLink, g_pReceiveThread, g_pIrLink, g_pClickGenerator) also name them for what outside
// the screens and the model still looks them up; afterwards they are null again. An object that
// could not be allocated stays null and start-up goes on without it.
#pragma once

#include <memory>

#include "app/run_settings.h"
#include "model/app_messages.h"
#include "platform/window/message_box.h"
#include "ui/screen_collaborators.h"

namespace audio {
class ClickGenerator;
}
namespace boardlink {
class BoardLink;
}
namespace gps {
class GpsState;
}
namespace irlink {
class IrLink;
}
namespace model {
class ReceiverState;
}
namespace record {
class CaptureLog;
}
namespace ui {
class ScreenKit;
}

namespace app {

class ReceiveThread;
class ScreenServices;

class ProcessObjects {
 public:
  // The capture log, the receiver state (messages to frame), the screen kit, the board link and
  // the running receive thread; then the pause the board needs, the firmware version request,
  // the infrared link (its thread waits for the user) and the click generator.
  ProcessObjects(const RunSettings& settings, model::AppMessageTarget& frame);
  // Each worker is stopped before the objects it reads go; capture data still buffered is written
  // out at this clean end instead of being lost.
  ~ProcessObjects();
  ProcessObjects(const ProcessObjects&) = delete;
  ProcessObjects& operator=(const ProcessObjects&) = delete;

  // What the screens read and change: the receiver state, the GPS state, the screen kit, the
  // clicks, the capture log, the infrared link, the files root and the clock.
  const ui::ScreenCollaborators& ForScreens() const { return forScreens_; }
  irlink::IrLink* IrLink() const { return irLink_.get(); }
  model::ReceiverState* ReceiverState() const { return receiverState_.get(); }
  gps::GpsState* Gps() const { return gps_.get(); }
  boardlink::BoardLink* BoardLink() const { return boardLink_.get(); }
  record::CaptureLog* CaptureLog() const { return captureLog_.get(); }

 private:
  // How the board link, the infrared link and the click generator, which may not talk to the
  // user, tell of their failures; first, so that it outlives them.
  window::MessageBoxReport failureBoxes_;
  std::unique_ptr<record::CaptureLog> captureLog_;
  std::unique_ptr<model::ReceiverState> receiverState_;
  std::unique_ptr<gps::GpsState> gps_;
  std::unique_ptr<ui::ScreenKit> screenKit_;
  std::unique_ptr<boardlink::BoardLink> boardLink_;
  std::unique_ptr<ReceiveThread> receiveThread_;
  std::unique_ptr<irlink::IrLink> irLink_;
  std::unique_ptr<audio::ClickGenerator> clickGenerator_;
  std::unique_ptr<ScreenServices> services_;
  ui::ScreenCollaborators forScreens_;
};

// The process-wide pointers of the objects above that no lower layer publishes itself.
extern model::ReceiverState* g_pReceiverState;
extern ui::ScreenKit* g_pScreenKit;
extern boardlink::BoardLink* g_pBoardLink;

}  // namespace app
