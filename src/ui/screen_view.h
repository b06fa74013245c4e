// The base of every screen: a form view that knows the host that shows it. A screen made outside
// a host (a benchmark drawing it alone) gets a host that does nothing and has no collaborators.
#pragma once

#include "platform/window/form_view.h"
#include "ui/screen_host.h"

namespace ui {

class ScreenView : public window::FormView {
 public:
  using window::FormView::FormView;

  // The host hands itself over when it makes the view; it outlives the view.
  void AttachHost(ScreenHost& host) { host_ = &host; }
  ScreenHost& Host() const;
  const ScreenCollaborators& Collaborators() const { return Host().Collaborators(); }

 private:
  ScreenHost* host_ = nullptr;
};

}  // namespace ui
