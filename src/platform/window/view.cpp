#include "platform/window/view.h"

namespace window {

void View::InitialUpdate() {
  if (initialUpdateDone_) return;
  // Set before the handler, so a nested call returns at once.
  initialUpdateDone_ = true;
  OnInitialUpdate();
}

void View::OnDraw(gdi::Dc& /*dc*/) {}

void View::OnPaint(gdi::Dc& dc) { OnDraw(dc); }

}  // namespace window
