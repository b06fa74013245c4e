#include "platform/window/message_box.h"

#include "platform/window/app.h"
#include "platform/window/message_box_line.h"
#include "platform/window/message_box_list.h"

namespace window {

int MessageBox(Wnd* /*owner*/, std::string_view text, std::string_view caption, unsigned type,
               std::string_view where) {
  App* app = App::Instance();
  if (app == nullptr || app->IsQuitting()) return 0;
  EchoMessageBox(caption, text, where);
  MessageBoxList& boxes = app->Boxes();
  if (app->IsUiThread()) {
    const std::shared_ptr<OpenBox> box = boxes.Open(text, caption, type, true);
    app->RequestPaint();
    app->RunModalLoop([&boxes, &box] { return boxes.IsClosed(*box); });
    app->RequestPaint();
    return boxes.Result(*box);
  }
  // Another thread: the UI thread draws the box and takes the answer (and repaints when it
  // closes the box); only this thread waits, and the UI thread's input goes on around the box.
  const std::shared_ptr<OpenBox> box =
      boxes.Open(text, caption, type, false, [app] { app->PostTask([app] { app->RequestPaint(); }); });
  return boxes.WaitClosed(*box);
}

}  // namespace window
