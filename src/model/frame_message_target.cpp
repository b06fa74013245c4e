#include "model/frame_message_target.h"

#include "platform/window/app.h"
#include "platform/window/message_box.h"

namespace model {

void FrameMessageTarget::PostAppMessage(uint32_t message) {
  // Before the App exists or after it quit there is no frame to tell; the message has no use then.
  if (window::App* app = window::App::Instance()) app->PostMessage(nullptr, message);
}

void FrameMessageTarget::ShowWarning(const char* text, const char* caption) {
  window::MessageBox(nullptr, text, caption, window::MB_OK);
}

}  // namespace model
