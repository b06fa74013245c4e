#include "platform/window/wnd.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/window/app.h"
#include "platform/window/input_router.h"
#include "platform/window/messages.h"

namespace window {

namespace {

// Every window object that exists, so that a message queued for a window destroyed since is
// dropped instead of reaching freed memory. Guarded, since tests make windows on several threads.
struct LiveWindows {
  std::mutex mutex;
  std::unordered_set<const Wnd*> windows;
};

LiveWindows& Live() {
  static LiveWindows live;
  return live;
}

}  // namespace

Wnd::Wnd() {
  std::lock_guard lock(Live().mutex);
  Live().windows.insert(this);
}

Wnd::~Wnd() {
  DestroyWindow();
  if (App* app = App::Instance(); app != nullptr && app->IsUiThread()) app->Input().Forget(this);
  std::lock_guard lock(Live().mutex);
  Live().windows.erase(this);
}

// Only the address is compared, so wnd may point to a window already destroyed.
bool Wnd::IsLive(const Wnd* wnd) {
  if (wnd == nullptr) return false;
  std::lock_guard lock(Live().mutex);
  return Live().windows.contains(wnd);
}

bool Wnd::CreateWnd(Wnd* parent, int id, const gdi::Rect& rect, bool visible) {
  if (created_) return false;
  id_ = id;
  rect_ = rect;
  visible_ = visible;
  parent_ = parent;
  if (parent_ != nullptr) parent_->AddChild(this);
  // Set before OnCreate, so the handler sees a window already attached to its parent. A result of
  // -1 undoes both through DestroyWindow.
  created_ = true;
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  Invalidate(true);
  return true;
}

// A repeated call finds no parent and no children, so the destructor can run it after an explicit
// destroy.
void Wnd::DestroyWindow() {
  if (parent_ != nullptr) {
    // Must come before parent_ is cleared, as the parent repaints the place this window covered.
    if (visible_) parent_->Invalidate(true);
    parent_->RemoveChild(this);
    parent_ = nullptr;
  }
  // The children are only unlinked. They keep created_, so CreateWnd refuses them until they are
  // destroyed themselves.
  for (Wnd* child : children_) child->parent_ = nullptr;
  children_.clear();
  created_ = false;
}

void Wnd::AddChild(Wnd* child) { children_.push_back(child); }

void Wnd::RemoveChild(Wnd* child) { std::erase(children_, child); }

Wnd* Wnd::GetDlgItem(int id) const {
  for (Wnd* child : children_) {
    if (child->id_ == id) return child;
  }
  return nullptr;
}

void Wnd::MoveWindow(const gdi::Rect& rect) {
  if (rect == rect_) return;
  // The parent repaints the place being left; the window then marks itself at the new one.
  if (parent_ != nullptr && visible_) parent_->Invalidate(true);
  rect_ = rect;
  Invalidate(true);
}

gdi::Rect Wnd::DisplayRect() const {
  const gdi::Point origin = ClientToDisplay({0, 0});
  return {origin.x, origin.y, origin.x + rect_.Width(), origin.y + rect_.Height()};
}

gdi::Point Wnd::ClientToDisplay(gdi::Point client) const {
  gdi::Point p = client;
  // Adds each ancestor's offset up to the top-level window. With a button at (10, 40) in a view at
  // (0, 26) of a frame at (0, 0), client (5, 5) becomes (15, 45), then (15, 71).
  for (const Wnd* w = this; w != nullptr; w = w->parent_) {
    p.x += w->rect_.left;
    p.y += w->rect_.top;
  }
  return p;
}

gdi::Point Wnd::DisplayToClient(gdi::Point display) const {
  const gdi::Point origin = ClientToDisplay({0, 0});
  return {display.x - origin.x, display.y - origin.y};
}

void Wnd::ShowWindow(bool show) {
  if (show == visible_) return;
  visible_ = show;
  if (show) {
    Invalidate(true);
  } else if (parent_ != nullptr) {
    // What lay beneath shows again.
    parent_->Invalidate(true);
  }
}

bool Wnd::IsWindowVisible() const {
  for (const Wnd* w = this; w != nullptr; w = w->parent_) {
    if (!w->visible_) return false;
  }
  return true;
}

void Wnd::Invalidate(bool erase) {
  App* app = App::Instance();
  if (app != nullptr && !app->IsUiThread()) {
    app->PostTask([this, erase] {
      // The window may be gone by the time the task runs on the UI thread, so it is looked up
      // before use.
      if (IsLive(this)) Invalidate(erase);
    });
    return;
  }
  needsPaint_ = true;
  // An erase request sticks until MarkPainted; a later Invalidate(false) does not cancel it.
  eraseRequested_ = eraseRequested_ || erase;
  if (app != nullptr) app->RequestPaint();
}

void Wnd::UpdateWindow() {
  if (App* app = App::Instance(); app != nullptr && app->IsUiThread()) app->PaintNow();
}

void Wnd::SetWindowText(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  Invalidate(true);
}

std::intptr_t Wnd::SendMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  return WindowProc(id, wParam, lParam);
}

bool Wnd::PostMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  App* app = App::Instance();
  return app != nullptr && app->PostMessage(this, id, wParam, lParam);
}

std::intptr_t Wnd::WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  const auto key = static_cast<unsigned>(wParam);
  const auto repeat = static_cast<unsigned>(lParam & 0xFFFF);
  switch (id) {
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<unsigned>(wParam), UnpackPoint(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<unsigned>(wParam), UnpackPoint(lParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(key, repeat, 0);
      return 0;
    case WM_KEYUP:
      OnKeyUp(key, repeat, 0);
      return 0;
    case WM_CHAR:
      OnChar(key, repeat, 0);
      return 0;
    case WM_COMMAND:
      if (const unsigned notification = CommandNotification(wParam); notification != BN_CLICKED)
        return OnControlNotify(CommandId(wParam), notification) ? 1 : 0;
      return OnCommand(CommandId(wParam)) ? 1 : 0;
    case WM_SIZE:
      OnSize(static_cast<unsigned>(wParam), static_cast<int>(lParam & 0xFFFF),
             static_cast<int>((lParam >> 16) & 0xFFFF));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      if (id >= WM_APP) return OnAppMessage(id, wParam, lParam);
      return 0;
  }
}

Wnd* Wnd::ChildWindowFromPoint(gdi::Point client) {
  if (!GetClientRect().Contains(client)) return nullptr;
  // Searched backwards because later siblings are painted on top, so the last one containing the
  // point wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Wnd* child = *it;
    if (!child->visible_) continue;
    // A child's rectangle is relative to this client area, so the point is shifted before the
    // recursion, which returns nullptr when it misses the child.
    const gdi::Point inChild{client.x - child->rect_.left, client.y - child->rect_.top};
    if (Wnd* hit = child->ChildWindowFromPoint(inChild)) return hit;
  }
  return this;
}

void Wnd::OnPaint(gdi::Dc& /*dc*/) {}
void Wnd::OnLButtonDown(unsigned /*flags*/, gdi::Point /*client*/) {}
void Wnd::OnLButtonUp(unsigned /*flags*/, gdi::Point /*client*/) {}
void Wnd::OnKeyDown(unsigned /*virtualKey*/, unsigned /*repeatCount*/, unsigned /*flags*/) {}
void Wnd::OnKeyUp(unsigned /*virtualKey*/, unsigned /*repeatCount*/, unsigned /*flags*/) {}
void Wnd::OnChar(unsigned /*latin1*/, unsigned /*repeatCount*/, unsigned /*flags*/) {}
bool Wnd::OnCommand(unsigned /*id*/) { return false; }
bool Wnd::OnControlNotify(unsigned /*id*/, unsigned /*notification*/) { return false; }
void Wnd::OnSize(unsigned /*type*/, int /*cx*/, int /*cy*/) {}
void Wnd::OnClose() {}
std::intptr_t Wnd::OnAppMessage(unsigned /*id*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) {
  return 0;
}

}  // namespace window
