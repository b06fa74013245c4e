#include "app/main_frame.h"

#include "app/app_resources.h"
#include "app/command_ids.h"
#include "app/kq3_view.h"
#include "app/receive_thread.h"
#include "app/run_settings.h"
#include "app/screen_numbers.h"
#include "link/board_link.h"
#include "model/receiver_state.h"
#include "platform/res/resources.h"
#include "platform/sys/event.h"
#include "platform/window/app.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "record/capture_log.h"

#include <new>

namespace app {
namespace {

// How many tooltips the command bar takes, starting with table slot 2.
constexpr int kCommandBarToolTips = 6;
constexpr std::size_t kToolTipMaxChars = 255;

}  // namespace

CMainFrame::CMainFrame() : m_currentScreen(SCREEN_SPLASH) {}

CMainFrame::~CMainFrame() {
  // The receive thread uses the link until it ends, so it ends first.
  if (g_pReceiveThread) g_pReceiveThread->Stop();
  delete boardlink::g_pBoardLink;
  boardlink::g_pBoardLink = nullptr;
  // What the capture buffer still holds is written out at a clean end instead of being lost.
  if (record::g_pCaptureLog && model::g_pReceiverState && model::g_pReceiverState->logEnabled)
    record::g_pCaptureLog->Flush();
}

int CMainFrame::OnCreate() {
  if (window::FrameWnd::OnCreate() == -1) return -1;
  FillToolTipTable();
  if (!CreateCommandBar()) return -1;
  CreateProcessObjects();
  return 0;
}

void CMainFrame::FillToolTipTable() {
  for (std::size_t slot = 1; slot < m_toolTips.size(); ++slot) {
    std::string text = res::LoadString(TOOLTIP_STRING_IDS[slot - 1]).value_or("");
    if (text.size() > kToolTipMaxChars) text.resize(kToolTipMaxChars);
    m_toolTips[slot] = std::move(text);
  }
}

bool CMainFrame::CreateCommandBar() {
  window::CommandBar& bar = GetCommandBar();
  if (!bar.IsCreated() && !bar.Create(*this, window::AFX_IDW_TOOLBAR)) return false;
  bar.InsertMenuBar({});
  bar.AddAdornments();
  if (!bar.LoadToolBar(IDR_MAINFRAME)) return false;
  bar.AddToolTips({m_toolTips.begin() + 2, m_toolTips.begin() + 2 + kCommandBarToolTips});
  return true;
}

void CMainFrame::CreateProcessObjects() {
  const RunSettings& settings = CurrentRunSettings();

  record::g_pCaptureLog = new (std::nothrow) record::CaptureLog(1);
  model::g_pReceiverState = new (std::nothrow) model::ReceiverState(this);

  boardlink::BoardLinkSettings linkSettings;
  linkSettings.portPath = settings.portPath;
  linkSettings.discoveryRoots = settings.discoveryRoots;
  linkSettings.closePauseMs = settings.boardClosePauseMs;
  boardlink::g_pBoardLink = new (std::nothrow) boardlink::BoardLink(linkSettings);

  if (boardlink::g_pBoardLink && model::g_pReceiverState) {
    g_pReceiveThread = new (std::nothrow) ReceiveThread(*boardlink::g_pBoardLink, *model::g_pReceiverState);
    if (g_pReceiveThread && g_pReceiveThread->Create()) g_pReceiveThread->Resume();
  }

  // The board needs a moment after the line opens; nothing is handled meanwhile.
  sys::Event neverSignalled(sys::ResetMode::Manual);
  neverSignalled.Wait(settings.startPauseMs);

  if (model::g_pReceiverState) model::g_pReceiverState->RequestFirmwareVersion();
}

void CMainFrame::OnSize(unsigned type, int cx, int cy) {
  window::FrameWnd::OnSize(type, cx, cy);
  if (type == window::SIZE_MINIMIZED) SendMessage(window::WM_CLOSE);
}

bool CMainFrame::OnCommand(unsigned id) {
  switch (id) {
    case ID_VERSION:
      OnVersion();
      return true;
    case ID_APP_ABOUT:
      window::MessageBox(nullptr, "kq3: a wireless-LAN analyzer for the receiver board.", "", 0);
      return true;
    default:
      return window::FrameWnd::OnCommand(id);
  }
}

void CMainFrame::OnVersion() { window::MessageBox(this, VERSION_TEXT, "", window::MB_OK); }

std::intptr_t CMainFrame::OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (id) {
    case model::WM_APP_REFRESH:
      if (window::View* view = GetActiveView()) view->Invalidate(false);
      return 1;
    default:
      return window::FrameWnd::OnAppMessage(id, wParam, lParam);
  }
}

void CMainFrame::SwitchScreen(std::string_view viewClass, int creationId, int screenNumber) {
  window::View* old = GetActiveView();
  if (old && old->IsKindOf(viewClass)) return;
  window::View* view = FindView(viewClass);
  if (!view) {
    view = CreateView(viewClass, creationId);
    if (!view) return;  // a screen that does not exist yet: stay where we are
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

void CMainFrame::PostAppMessage(std::uint32_t message) {
  if (window::App* app = window::App::Instance()) app->PostMessage(nullptr, message);
}

void CMainFrame::ShowWarning(const char* text, const char* caption) {
  window::MessageBox(nullptr, text, caption, window::MB_OK);
}

}  // namespace app
