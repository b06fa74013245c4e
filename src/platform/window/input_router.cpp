#include "platform/window/input_router.h"

#include "platform/window/app.h"
#include "platform/window/frame_wnd.h"
#include "platform/window/message_box_list.h"
#include "platform/window/messages.h"

namespace window {

namespace {

// The keys a keyboard edits text with; the arrows are the device's own keys.
bool IsEditingKey(unsigned virtualKey) {
  return virtualKey == VK_DELETE || virtualKey == VK_HOME || virtualKey == VK_END || virtualKey == VK_RETURN;
}

}  // namespace

void InputRouter::StylusDown(gdi::Point display) {
  // Remembered until StylusUp, so that a press begun on a box also ends there and never reaches a
  // window below.
  stylusOnBox_ = app_.Boxes().StylusDown(display);
  if (stylusOnBox_) {
    app_.RequestPaint();
    return;
  }
  FrameWnd* frame = app_.MainFrame();
  if (frame == nullptr || !frame->IsVisible()) return;
  Wnd* target = frame->ChildWindowFromPoint(frame->DisplayToClient(display));
  if (target == nullptr) return;
  if (target->AcceptsFocus()) SetFocus(target);
  // Set before the message is sent, so that Forget can still drop it if the handler destroys the
  // window.
  capture_ = target;
  target->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(target->DisplayToClient(display)));
}

void InputRouter::StylusUp(gdi::Point display) {
  Wnd* target = capture_;
  // Cleared before anything else happens, so every way out of this method leaves the stylus free.
  capture_ = nullptr;
  if (stylusOnBox_) {
    stylusOnBox_ = false;
    if (app_.Boxes().StylusUp(display)) app_.RequestPaint();
    return;
  }
  if (target == nullptr || !Wnd::IsLive(target)) return;
  if (app_.Boxes().AnyModalOpen()) {
    // A modal box opened while the stylus was down: the window it went down on lets go without
    // acting. A worker's box leaves the window its stylus.
    target->OnCancelMode();
    return;
  }
  target->SendMessage(WM_LBUTTONUP, 0, PackPoint(target->DisplayToClient(display)));
}

Wnd* InputRouter::KeyTarget(unsigned virtualKey) const {
  if (IsEditingKey(virtualKey) && focus_ != nullptr && Wnd::IsLive(focus_) && focus_->IsWindowVisible()) return focus_;
  FrameWnd* frame = app_.MainFrame();
  if (frame == nullptr) return nullptr;
  if (View* view = frame->GetActiveView()) return view;
  return frame;
}

void InputRouter::KeyDown(unsigned virtualKey, unsigned repeatCount) {
  if (app_.Boxes().AnyModalOpen()) return;
  if (Wnd* target = KeyTarget(virtualKey)) target->SendMessage(WM_KEYDOWN, virtualKey, repeatCount);
}

void InputRouter::KeyUp(unsigned virtualKey) {
  if (app_.Boxes().AnyModalOpen()) return;
  if (Wnd* target = KeyTarget(virtualKey)) target->SendMessage(WM_KEYUP, virtualKey, 1);
}

void InputRouter::Command(unsigned commandId) {
  if (app_.Boxes().AnyModalOpen()) return;
  if (FrameWnd* frame = app_.MainFrame()) {
    frame->SendMessage(WM_COMMAND, MakeCommandParam(commandId, 0), 0);
  }
}

void InputRouter::Text(std::string_view latin1) {
  for (const char c : latin1) {
    // Each character may change what has the focus (or open a box); look again every time.
    if (app_.Boxes().AnyModalOpen()) return;
    if (focus_ == nullptr || !Wnd::IsLive(focus_) || !focus_->IsWindowVisible()) return;
    // The cast keeps Latin-1 codes above 127 positive where char is signed: 0xE9 arrives as 233,
    // not as a negative number widened to a huge one.
    focus_->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
}

void InputRouter::SetFocus(Wnd* wnd) {
  if (wnd == focus_) return;
  Wnd* old = focus_;
  // Changed before the callbacks, so both of them see the new focus through GetFocus.
  focus_ = wnd;
  if (old != nullptr && Wnd::IsLive(old)) old->OnKillFocus();
  if (wnd != nullptr) wnd->OnSetFocus();
}

// Compares addresses only and calls nothing on the window, which gets no OnKillFocus from here.
void InputRouter::Forget(const Wnd* wnd) {
  if (focus_ == wnd) focus_ = nullptr;
  if (capture_ == wnd) capture_ = nullptr;
}

}  // namespace window
