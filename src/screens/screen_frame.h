// The frame that shows the screens: one at a time, each made on its first visit and kept, with
// the command bar's navigation commands and snapshot. It is the host every screen it makes
// receives. The application's main frame adds the start-up, the process objects and the
// receive thread's messages on top of it.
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
  ScreenFrame();

  // "Main Menu", the four soft keys (by the navigation table) and the snapshot; other commands go
  // to the base frame.
  bool OnCommand(unsigned id) override;

  // ui::ScreenHost.
  void SwitchScreen(std::string_view viewClass, int creationId, int screenNumber) override;
  int CurrentScreen() const override { return m_currentScreen; }
  window::View* FindScreen(std::string_view viewClass) const override { return FindView(viewClass); }
  void PlaySound(ui::Sound sound) override;
  void PostAppMessage(std::uint32_t message) override;

  // The whole bitmap resource stretched into (left, top, right, bottom) of dc, leaving out the
  // pixels of the key colour; the temporary source context is made compatible with referenceDc.
  // A missing bitmap draws nothing.
  static void DrawBitmapTransparent(gdi::Dc& dc, int bitmapId, const gdi::Dc* referenceDc, int left, int top,
                                    int right, int bottom, gdi::Color key);

  // The number of the screen shown; changes only in SwitchScreen.
  int m_currentScreen;
};

}  // namespace screens
