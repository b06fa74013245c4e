// The frame that shows the screens: one at a time, each made on its first visit and kept, with
// the command bar's navigation commands and snapshot, and the repaint of the screen shown when new
// data has arrived (WM_APP_REFRESH). It is the host every screen it makes receives, and hands them
// their collaborators. The application's main frame adds the start-up, the process objects and
// the receive thread's other messages on top of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/window/frame_wnd.h"
#include "ui/screen_host.h"

namespace screens {

class ScreenFrame : public window::FrameWnd, public ui::ScreenHost {
 public:
  // The screens' collaborators may come later (SetCollaborators): the main frame's are made
  // with its process objects, after its window.
  ScreenFrame();
  explicit ScreenFrame(const ui::ScreenCollaborators& collaborators);

  // What every screen reads and changes from now on; the objects must outlive the frame.
  void SetCollaborators(const ui::ScreenCollaborators& collaborators) { collaborators_ = collaborators; }

  // "Main Menu", the four soft keys (by the navigation table) and the snapshot; other commands go
  // to the base frame.
  bool OnCommand(unsigned id) override;
  // WM_APP_REFRESH repaints the screen shown; other application messages go to the base frame.
  std::intptr_t OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;

  // ui::ScreenHost.
  void SwitchScreen(std::string_view viewClass, int creationId, int screenNumber) override;
  int CurrentScreen() const override { return m_currentScreen; }
  window::View* FindScreen(std::string_view viewClass) const override { return FindView(viewClass); }
  void PlaySound(ui::Sound sound) override;
  void PostAppMessage(std::uint32_t message) override;
  const ui::ScreenCollaborators& Collaborators() const override { return collaborators_; }

  // The whole bitmap resource stretched into (left, top, right, bottom) of dc, leaving out the
  // pixels of the key colour; the temporary source context is made compatible with referenceDc.
  // A missing bitmap draws nothing.
  static void DrawBitmapTransparent(gdi::Dc& dc, int bitmapId, const gdi::Dc* referenceDc, int left, int top,
                                    int right, int bottom, gdi::Color key);

  // The number of the screen shown; changes only in SwitchScreen.
  int m_currentScreen;

 private:
  ui::ScreenCollaborators collaborators_;
};

}  // namespace screens
