#include "screens/screen_frame.h"

#include <optional>

#include "model/app_messages.h"
#include "platform/window/messages.h"
#include "screens/navigation.h"
#include "screens/spectrum_snapshot.h"
#include "ui/bitmap_drawing.h"
#include "ui/command_ids.h"
#include "ui/screen_numbers.h"
#include "ui/screen_view.h"

namespace screens {

ScreenFrame::ScreenFrame() : m_currentScreen(ui::SCREEN_SPLASH) {}

ScreenFrame::ScreenFrame(const ui::ScreenCollaborators& collaborators)
    : m_currentScreen(ui::SCREEN_SPLASH), collaborators_(collaborators) {}

bool ScreenFrame::OnCommand(unsigned id) {
  if (const std::optional<NavInput> input = InputOfCommand(id)) {
    // A command that does not apply to the screen shown does nothing and plays nothing.
    static_cast<void>(Navigate(*this, m_currentScreen, *input, NavSource::SoftKey));
    return true;
  }
  if (id == ui::ID_SNAPSHOT) {
    // Only the band spectrum can be saved; on every other screen the command does nothing at all.
    OnSnapshotCommand(*this, m_currentScreen);
    return true;
  }
  return window::FrameWnd::OnCommand(id);
}

std::intptr_t ScreenFrame::OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  if (id == model::WM_APP_REFRESH) {
    if (window::View* view = GetActiveView()) view->Invalidate(false);
    return 1;
  }
  return window::FrameWnd::OnAppMessage(id, wParam, lParam);
}

void ScreenFrame::SwitchScreen(std::string_view viewClass, int creationId, int screenNumber) {
  window::View* old = GetActiveView();
  if (old && old->IsKindOf(viewClass)) return;
  window::View* view = FindView(viewClass);
  if (!view) {
    view = CreateView(viewClass, creationId);
    if (!view) return;  // a screen that does not exist yet: stay where we are
    if (auto* screen = dynamic_cast<ui::ScreenView*>(view)) screen->AttachHost(*this);
    view->InitialUpdate();
  }
  SetActiveView(view, true);
  view->ShowWindow(true);
  if (old) {
    old->ShowWindow(false);
    old->SetDlgCtrlID(view->GetDlgCtrlID());
  }
  view->SetDlgCtrlID(window::AFX_IDW_PANE_FIRST);
  RecalcLayout(true);
  m_currentScreen = screenNumber;
}

void ScreenFrame::DrawBitmapTransparent(gdi::Dc& dc, int bitmapId, const gdi::Dc* referenceDc, int left, int top,
                                        int right, int bottom, gdi::Color key) {
  ui::DrawResourceBitmap(dc, referenceDc, bitmapId, {left, top, right, bottom}, key);
}

void ScreenFrame::PlaySound(ui::Sound sound) { ui::PlayWaveResource(sound); }

void ScreenFrame::PostAppMessage(std::uint32_t message) { PostMessage(message); }

}  // namespace screens
