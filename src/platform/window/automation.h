// What the control socket asks of the window layer. Every call is safe from any thread and runs
// on the UI thread through the queue, in order with queued input; a call that cannot reach the UI
// thread (the App quit) answers as if nothing were there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/window/control.h"
#include "platform/window/message_box.h"

namespace window {

class App;

class Automation {
 public:
  explicit Automation(App& app) : app_(app) {}

  // Oldest first.
  std::vector<MessageBoxInfo> OpenBoxes();
  // Presses "OK", "YES" or "NO" on the newest box; an empty string when pressed, else why not.
  std::string AnswerNewestBox(std::string_view button);

  // The active view's controls when it is a form; empty otherwise.
  std::vector<ControlInfo> ActiveFormControls();
  // Taps the control of the active form (at its centre, as a person would), or with selectItem
  // selects that entry of a list box. The tap is queued and handled after the call returns. An
  // empty string when done, else why not.
  std::string ClickControl(int id, std::optional<int> selectItem);

  // Copies of what was last presented: the whole 240 x 320 display, or the 240 x 270 client area
  // (display y 26..295). Invalid bitmaps when the UI thread cannot be reached.
  gdi::Bitmap CopyDisplay();
  gdi::Bitmap CopyClientArea();

  // The active view's class name; empty when there is none.
  std::string ActiveViewClassName();

 private:
  App& app_;
};

}  // namespace window
