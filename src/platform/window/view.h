// A view: a child of the frame drawn in the client area (client 240 x 270 at display y 26).
//
// The frame creates views by class name (view_factory.h), keeps them, and shows one at a time.
// OnDraw receives a context for the client area; screens draw double-buffered into their own
// memory context and copy to it.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/dc.h"
#include "platform/window/wnd.h"

namespace window {

class View : public Wnd {
 public:
  View() = default;

  // The class name it was registered and created under ("Main", "Security"...).
  const std::string& ClassName() const { return className_; }
  void SetClassName(std::string_view name) { className_ = name; }
  // Whether this view is of the named class. Derived classes that want to answer for their base
  // class name too override it (or callers use dynamic_cast).
  virtual bool IsKindOf(std::string_view className) const { return className == className_; }

  // Runs OnInitialUpdate, once in the view's life; later calls do nothing.
  void InitialUpdate();
  bool HadInitialUpdate() const { return initialUpdateDone_; }

  virtual void OnInitialUpdate() {}
  // The frame made this view active (true) or another one (false).
  virtual void OnActivateView(bool /*activate*/) {}
  virtual void OnDraw(gdi::Dc& dc);
  void OnPaint(gdi::Dc& dc) override;

 private:
  std::string className_;
  bool initialUpdateDone_ = false;
};

}  // namespace window
