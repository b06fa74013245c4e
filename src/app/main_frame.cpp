#include "app/main_frame.h"

#include "app/app_resources.h"
#include "app/command_ids.h"
#include "app/kq3_view.h"
#include "app/play_wave_resource.h"
#include "app/receive_thread.h"
#include "app/run_settings.h"
#include "app/screen_numbers.h"
#include "audio/click_generator.h"
#include "irlink/forward_hand_over.h"
#include "irlink/ir_link.h"
#include "link/board_link.h"
#include "model/board_mode.h"
#include "model/receiver_state.h"
#include "platform/res/resources.h"
#include "platform/sys/event.h"
#include "platform/window/app.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "record/capture_log.h"
#include "screens/spectrum_snapshot.h"
#include "ui/bitmap_drawing.h"
#include "ui/screen_classes.h"
#include "ui/screen_controls.h"
#include "ui/screen_kit.h"

#include <cstdio>
#include <new>

namespace app {
namespace {

// How many tooltips the command bar takes, starting with table slot 2.
constexpr int kCommandBarToolTips = 6;
constexpr std::size_t kToolTipMaxChars = 255;

// The child-window identifier every command's screen switch passes.
constexpr int kCommandViewId = 11;

constexpr std::size_t kAlertTextSize = 64;

template <class Controls>
Controls* ControlsOf(const window::FrameWnd& frame, std::string_view viewClass) {
  return dynamic_cast<Controls*>(frame.FindView(viewClass));
}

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
  // The other workers are stopped too, so none of them runs on while the process takes its
  // objects apart.
  if (irlink::g_pIrLink) irlink::g_pIrLink->Stop();
  if (audio::g_pClickGenerator) audio::g_pClickGenerator->Stop();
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
  ui::g_pScreenKit = new (std::nothrow) ui::ScreenKit;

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

  irlink::IrLinkSettings irSettings;
  irSettings.companion = settings.companion;
  irlink::g_pIrLink = new (std::nothrow) irlink::IrLink(std::move(irSettings));
  audio::g_pClickGenerator = new (std::nothrow) audio::ClickGenerator();
}

void CMainFrame::OnSize(unsigned type, int cx, int cy) {
  window::FrameWnd::OnSize(type, cx, cy);
  if (type == window::SIZE_MINIMIZED) SendMessage(window::WM_CLOSE);
}

bool CMainFrame::OnCommand(unsigned id) {
  switch (id) {
    case ID_MAIN_MENU:
      OnMainMenu();
      return true;
    case ID_SOFT_LEFT:
      OnSoftLeft();
      return true;
    case ID_SOFT_UP:
      OnSoftUp();
      return true;
    case ID_SNAPSHOT:
      OnSnapshot();
      return true;
    case ID_SOFT_DOWN:
      OnSoftDown();
      return true;
    case ID_VERSION:
      OnVersion();
      return true;
    case ID_SOFT_RIGHT:
      OnSoftRight();
      return true;
    case ID_APP_ABOUT:
      window::MessageBox(nullptr, "kq3: a wireless-LAN analyzer for the receiver board.", "", 0);
      return true;
    default:
      return window::FrameWnd::OnCommand(id);
  }
}

void CMainFrame::OnMainMenu() {
  PlayWaveResource("ping");
  SetBoardMode(model::MODE_IDLE);
  if (m_currentScreen == SCREEN_GEIGER) StopGeigerClicks();
  GoToScreen(ui::MAIN_CLASS, SCREEN_MAIN);
}

void CMainFrame::OnSoftLeft() {
  switch (m_currentScreen) {
    case SCREEN_SPECTRUM:
      if (auto* spectrum = ControlsOf<ui::SpectrumControls>(*this, ui::SPECTRUM_CLASS)) {
        PlayWaveResource("ping");
        spectrum->ChannelDown();
      }
      break;
    case SCREEN_STATIONS:
      PlayWaveResource("ping");
      SetBoardMode(model::MODE_IDLE);
      GoToScreen(ui::MAIN_CLASS, SCREEN_MAIN);
      break;
    case SCREEN_MULTIPATH:
      PlayWaveResource("ping");
      GoToScreen(ui::DELAY_SPREAD_CLASS, SCREEN_DELAY_SPREAD);
      break;
    case SCREEN_GEIGER:
      PlayWaveResource("ping");
      StopGeigerClicks();
      GoToScreen(ui::MULTIPATH_CLASS, SCREEN_MULTIPATH);
      break;
    default:
      break;
  }
}

void CMainFrame::OnSoftUp() {
  switch (m_currentScreen) {
    case SCREEN_SPECTRUM:
      if (auto* spectrum = ControlsOf<ui::SpectrumControls>(*this, ui::SPECTRUM_CLASS)) {
        PlayWaveResource("ping");
        // The single-channel spectrum opens on the shaded channel: the board tunes to it once the
        // mode is set.
        if (model::g_pReceiverState)
          model::g_pReceiverState->RequestChannelChange(spectrum->ShadeChannel(), model::MODE_CHANNEL_SPECTRUM);
        GoToScreen(ui::SPECTRUM_CH_CLASS, SCREEN_SPECTRUM_CH);
      }
      break;
    case SCREEN_STATIONS:
      if (auto* stations = ControlsOf<ui::PagedList>(*this, ui::STATIONS_CLASS)) {
        PlayWaveResource("ping");
        stations->PreviousPage();
      }
      break;
    case SCREEN_MULTIPATH:
      PlayWaveResource("ping");
      SetBoardMode(model::MODE_SCAN_ALL);
      GoToScreen(ui::STATIONS_CLASS, SCREEN_STATIONS);
      break;
    default:
      break;
  }
}

void CMainFrame::OnSoftDown() {
  switch (m_currentScreen) {
    case SCREEN_SPECTRUM:
    case SCREEN_SECURITY:
    case SCREEN_USAGE:
    case SCREEN_UTILIZE:
      PlayWaveResource("ping");
      SetBoardMode(model::MODE_IDLE);
      GoToScreen(ui::MAIN_CLASS, SCREEN_MAIN);
      break;
    case SCREEN_SPECTRUM_CH:
      PlayWaveResource("ping");
      SetBoardMode(model::MODE_BAND_SPECTRUM);
      GoToScreen(ui::SPECTRUM_CLASS, SCREEN_SPECTRUM);
      break;
    case SCREEN_STATIONS:
      if (auto* stations = ControlsOf<ui::PagedList>(*this, ui::STATIONS_CLASS)) {
        PlayWaveResource("ping");
        stations->NextPage();
      }
      break;
    case SCREEN_MULTIPATH:
      PlayWaveResource("ping");
      SetBoardMode(model::MODE_SCAN_ALL);
      GoToScreen(ui::STATIONS_CLASS, SCREEN_STATIONS);
      break;
    default:
      break;
  }
}

void CMainFrame::OnSoftRight() {
  switch (m_currentScreen) {
    case SCREEN_MAIN:
      PlayWaveResource("ping");
      GoToScreen(ui::OPTIONS_CLASS, SCREEN_OPTIONS);
      break;
    case SCREEN_SPECTRUM:
      if (auto* spectrum = ControlsOf<ui::SpectrumControls>(*this, ui::SPECTRUM_CLASS)) {
        PlayWaveResource("ping");
        spectrum->ChannelUp();
      }
      break;
    case SCREEN_MULTIPATH:
      PlayWaveResource("ping");
      GoToScreen(ui::GEIGER_CLASS, SCREEN_GEIGER);
      // Only a geiger screen that is really shown may click.
      if (m_currentScreen == SCREEN_GEIGER) StartGeigerClicks();
      break;
    case SCREEN_DELAY_SPREAD:
      PlayWaveResource("ping");
      GoToScreen(ui::MULTIPATH_CLASS, SCREEN_MULTIPATH);
      break;
    default:
      break;
  }
}

// Only the band spectrum can be saved; on every other screen the command does nothing at all.
void CMainFrame::OnSnapshot() { screens::OnSnapshotCommand(*this, m_currentScreen); }

void CMainFrame::GoToScreen(std::string_view viewClass, int screenNumber) {
  SwitchScreen(viewClass, kCommandViewId, screenNumber);
}

void CMainFrame::SetBoardMode(std::uint8_t mode) {
  if (model::g_pReceiverState) model::g_pReceiverState->SetBoardMode(mode);
}

void CMainFrame::StartGeigerClicks() {
  if (audio::g_pClickGenerator) audio::g_pClickGenerator->GeigerClickEvent().Set();
}

void CMainFrame::StopGeigerClicks() {
  if (audio::g_pClickGenerator) audio::g_pClickGenerator->GeigerClickEvent().Reset();
}

void CMainFrame::OnVersion() { window::MessageBox(this, VERSION_TEXT, "", window::MB_OK); }

std::intptr_t CMainFrame::OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (id) {
    case model::WM_APP_REFRESH:
      OnRefresh();
      return 1;
    case model::WM_APP_UNAUTHORIZED_AP:
      OnUnauthorizedAp();
      return 1;
    case model::WM_APP_FLUSH_LOG:
      OnFlushLog();
      return 1;
    case model::WM_APP_FORWARD:
      OnForward();
      return 1;
    default:
      return window::FrameWnd::OnAppMessage(id, wParam, lParam);
  }
}

void CMainFrame::OnRefresh() {
  if (window::View* view = GetActiveView()) view->Invalidate(false);
}

// The address is read when the alert is handled, so alerts that queued up behind an open one
// name the address current at that moment.
void CMainFrame::OnUnauthorizedAp() {
  char mac[16] = {};
  if (model::g_pReceiverState) model::g_pReceiverState->GetUnauthorizedMac(mac);
  char text[kAlertTextSize];
  std::snprintf(text, sizeof text, UNAUTHORIZED_AP_FORMAT, mac);
  PlayWaveResource("REDALERT");
  window::MessageBox(this, text, UNAUTHORIZED_AP_CAPTION, window::MB_OK);
}

void CMainFrame::OnFlushLog() {
  if (model::g_pReceiverState && model::g_pReceiverState->logEnabled && record::g_pCaptureLog)
    record::g_pCaptureLog->Flush();
}

void CMainFrame::OnForward() {
  if (irlink::g_pIrLink && model::g_pReceiverState)
    irlink::HandOverForwardRecord(*irlink::g_pIrLink, *model::g_pReceiverState);
}

void CMainFrame::DrawBitmapTransparent(gdi::Dc& dc, int bitmapId, const gdi::Dc* referenceDc, int left, int top,
                                       int right, int bottom, gdi::Color key) {
  ui::DrawResourceBitmap(dc, referenceDc, bitmapId, {left, top, right, bottom}, key);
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
