/*
 * Owns the views, shows one of them as active and passes commands to it before trying them itself.
 * Create and the destructor keep the App's main-frame pointer in step with the frame's life. A
 * screen change finds or creates a view, activates it, and lets RecalcLayout place whichever child
 * then carries the pane identifier.
 */
#include "platform/window/frame_wnd.h"

#include "platform/window/app.h"
#include "platform/window/messages.h"
#include "platform/window/screen_geometry.h"
#include "platform/window/view_factory.h"

namespace window {

namespace {

// Views fill the client area, below the command bar.
constexpr gdi::Rect VIEW_RECT{0, COMMAND_BAR_HEIGHT, CLIENT_WIDTH, COMMAND_BAR_HEIGHT + CLIENT_HEIGHT};

}  // namespace

FrameWnd::FrameWnd() = default;

FrameWnd::~FrameWnd() {
  // Withdraws only its own registration; another frame that is the main frame stays so.
  if (App* app = App::Instance(); app != nullptr && app->MainFrame() == this) app->SetMainFrame(nullptr);
}

bool FrameWnd::Create() {
  App* app = App::Instance();
  // The main frame from the start, so that boxes and posts during OnCreate find it.
  if (app != nullptr && app->MainFrame() == nullptr) app->SetMainFrame(this);
  if (!CreateWnd(nullptr, 0, FRAME_RECT, true)) {
    if (app != nullptr && app->MainFrame() == this) app->SetMainFrame(nullptr);
    return false;
  }
  return true;
}

void FrameWnd::SetWindowText(std::string_view title) {
  Wnd::SetWindowText(title);
  // Only the main frame's title is announced, and only from the UI thread; elsewhere the new title
  // just goes to Wnd.
  if (App* app = App::Instance(); app != nullptr && app->MainFrame() == this && app->IsUiThread()) {
    app->OnTitleChanged();
  }
}

View* FrameWnd::FindView(std::string_view className) const {
  for (const auto& view : views_) {
    if (view->IsKindOf(className)) return view.get();
  }
  return nullptr;
}

View* FrameWnd::CreateView(std::string_view className, int childId) {
  std::unique_ptr<View> view = CreateViewObject(className);
  if (!view) return nullptr;
  return AdoptView(std::move(view), className, childId);
}

View* FrameWnd::AdoptView(std::unique_ptr<View> view, std::string_view className, int childId) {
  if (!view) return nullptr;
  // A name the view already has is kept, so FindView may know an adopted view by another name than
  // className.
  if (view->ClassName().empty()) view->SetClassName(className);
  // On failure the view is destroyed on return, so a caller of AdoptView must not keep a pointer
  // to it.
  if (!view->CreateWnd(this, childId, VIEW_RECT, false)) return nullptr;
  views_.push_back(std::move(view));
  return views_.back().get();
}

void FrameWnd::SetActiveView(View* view, bool notify) {
  // Activating the active view again only makes sure it is shown; no one is notified.
  if (view == activeView_) {
    if (view != nullptr) view->ShowWindow(true);
    return;
  }
  View* old = activeView_;
  // Set before any view is shown, hidden or notified, so code run by those calls already gets the
  // new view from GetActiveView. The new view is shown before the old one is hidden.
  activeView_ = view;
  if (view != nullptr) view->ShowWindow(true);
  if (old != nullptr) old->ShowWindow(false);
  if (notify) {
    if (old != nullptr) old->OnActivateView(false);
    if (view != nullptr) view->OnActivateView(true);
  }
}

void FrameWnd::RecalcLayout(bool /*notify*/) {
  if (commandBar_.IsCreated()) commandBar_.MoveWindow(COMMAND_BAR_RECT);
  // Only the child with this identifier is moved, so a screen switch must assign identifiers
  // before it calls RecalcLayout.
  if (Wnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) pane->MoveWindow(VIEW_RECT);
}

bool FrameWnd::RouteCommand(unsigned id) {
  if (activeView_ != nullptr && activeView_->OnCommand(id)) return true;
  return OnCommand(id);
}

std::intptr_t FrameWnd::WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  if (id == WM_COMMAND) return RouteCommand(CommandId(wParam)) ? 1 : 0;
  return Wnd::WindowProc(id, wParam, lParam);
}

void FrameWnd::OnPaint(gdi::Dc& /*dc*/) {
  // Nothing of its own: the command bar and the views cover it, and the erase fills the rest.
}

void FrameWnd::OnClose() {
  if (App* app = App::Instance()) app->Quit(0);
}

}  // namespace window
