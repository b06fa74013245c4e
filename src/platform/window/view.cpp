/*
 * Runs a view's first-time setup once and passes painting on to OnDraw.
 */
#include "platform/window/view.h"

#include "platform/window/frame_wnd.h"

namespace window {

void View::InitialUpdate() {
  if (initialUpdateDone_) return;
  // Set before the handler, so a nested call returns at once.
  initialUpdateDone_ = true;
  OnInitialUpdate();
}

FrameWnd* View::GetParentFrame() const { return dynamic_cast<FrameWnd*>(GetParent()); }

void View::OnDraw(gdi::Dc& /*dc*/) {}

void View::OnPaint(gdi::Dc& dc) { OnDraw(dc); }

}  // namespace window
