// The main frame: covers the display above the system strip, holds the command bar at the top and
// the views below it, and keeps every view it ever made.
//
// Views are made by class name on first use (CreateView) and kept for the life of the frame, in
// the order they were made, so a screen keeps its state between visits. The active view carries
// AFX_IDW_PANE_FIRST and fills the client area; the analyzer's screen switch is built from
// FindView, CreateView, SetActiveView, SetDlgCtrlID and RecalcLayout.
//
// Commands (WM_COMMAND) reach the active view first and the frame second. Messages from WM_APP on
// go to OnAppMessage. A close (WM_CLOSE, the command bar's close button, the SDL window's close)
// ends the App.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/command_bar.h"
#include "platform/window/view.h"
#include "platform/window/wnd.h"

namespace window {

class FrameWnd : public Wnd {
 public:
  FrameWnd();
  ~FrameWnd() override;

  // Makes the frame over FRAME_RECT, registers it as the App's main frame and runs OnCreate;
  // false when OnCreate returns -1 (the frame is then not the main frame).
  bool Create();

  // The title; the SDL window shows it.
  void SetWindowText(std::string_view title) override;

  CommandBar& GetCommandBar() { return commandBar_; }

  // The first view of the class (IsKindOf), in the order views were made; nullptr when none.
  View* FindView(std::string_view className) const;
  // Makes a view of a registered class, hidden, over the client area with the identifier childId,
  // and keeps it; nullptr for an unknown class or a failed creation. Its initial update is the
  // caller's to run (View::InitialUpdate).
  View* CreateView(std::string_view className, int childId);
  // Keeps a view made elsewhere (tests, views that need constructor arguments) the same way.
  View* AdoptView(std::unique_ptr<View> view, std::string_view className, int childId);
  const std::vector<std::unique_ptr<View>>& Views() const { return views_; }

  View* GetActiveView() const { return activeView_; }
  // Makes view the active view: shows it and hides the one before. With notify both hear of it
  // (View::OnActivateView); nullptr only deactivates.
  void SetActiveView(View* view, bool notify = true);

  // Puts the command bar on top and the pane (the child AFX_IDW_PANE_FIRST) over the client area.
  void RecalcLayout(bool notify = true);

  // WM_COMMAND: the active view first, then OnCommand; true when someone handled it.
  bool RouteCommand(unsigned id);

  std::intptr_t WindowProc(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnPaint(gdi::Dc& dc) override;
  // Ends the App with code 0.
  void OnClose() override;

 private:
  CommandBar commandBar_;
  std::vector<std::unique_ptr<View>> views_;
  View* activeView_ = nullptr;
};

}  // namespace window
