// Where input goes, decided when it is handled (not when it was posted), so a tap that follows
// a screen switch lands on the new screen.
//
// - The stylus: while a modal message box (one the UI thread shows) is open only the newest box
//   reacts (its buttons). A worker's box takes the stylus only where it lies (the top-most box
//   there). Otherwise the top-most visible window under the point gets stylus-down and keeps the
//   stylus until it comes up, wherever that is. A tap on a window that takes the focus focuses it.
// - Keys go to the active view: they are the device's soft keys, whose meaning the screen labels,
//   even while an edit box has the focus. A keyboard's editing keys (Delete, Home, End, Enter) go
//   to the focused window while it is shown; Backspace comes as typed text.
// - Typed text goes to the focused window, when it is still shown.
// - Commands go to the frame, which routes them to the active view first.
// While a modal message box is open, keys, text and commands do nothing, as taps outside the box
// do: the UI thread waits for the answer. A box that a worker shows holds up only that worker, so
// around it the screen takes taps, keys, text and commands as ever.
#pragma once

#include <string_view>

#include "platform/gdi/geometry.h"

namespace window {

class App;
class Wnd;

class InputRouter {
 public:
  explicit InputRouter(App& app) : app_(app) {}

  void StylusDown(gdi::Point display);
  void StylusUp(gdi::Point display);
  void KeyDown(unsigned virtualKey, unsigned repeatCount);
  void KeyUp(unsigned virtualKey);
  void Command(unsigned commandId);
  void Text(std::string_view latin1);

  Wnd* GetFocus() const { return focus_; }
  void SetFocus(Wnd* wnd);
  Wnd* GetCapture() const { return capture_; }
  // A window is being destroyed: it holds neither focus nor stylus any more.
  void Forget(const Wnd* wnd);

 private:
  Wnd* KeyTarget(unsigned virtualKey) const;

  App& app_;
  Wnd* focus_ = nullptr;
  Wnd* capture_ = nullptr;
  bool stylusOnBox_ = false;
};

}  // namespace window
