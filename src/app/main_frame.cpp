/*
 * Builds the main frame in a fixed order and handles the commands and application messages that
 * the base frame leaves to it. Creation fills the tooltip table, sets up the command bar that
 * copies from it, then makes the process objects and lends them to the screens as collaborators.
 * Later messages arrive by number and reach either those collaborators or the process objects
 * themselves. Both may be absent, so the handlers test their pointers before use.
 */
#include "app/main_frame.h"

#include "app/app_resources.h"
#include "app/command_ids.h"
#include "app/process_objects.h"
#include "app/run_settings.h"
#include "irlink/forward_hand_over.h"
#include "irlink/ir_link.h"
#include "model/receiver_state.h"
#include "platform/res/resources.h"
#include "platform/window/app.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "ui/command_ids.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace app {
namespace {

// How many tooltips the command bar takes, starting with table slot 2.
constexpr int kCommandBarToolTips = 6;
constexpr std::size_t kToolTipMaxChars = 255;

// Room for the longest alert: 22 fixed characters, at most 15 from the address buffer and the
// terminator make 38 bytes.
constexpr std::size_t kAlertTextSize = 64;

}  // namespace

// The settings are looked up when the maker runs inside OnCreate, not here, so changes made
// between construction and creation still count.
CMainFrame::CMainFrame()
    : CMainFrame([](CMainFrame& frame) { return std::make_unique<ProcessObjects>(CurrentRunSettings(), frame); }) {}

CMainFrame::CMainFrame(ProcessObjectsMaker makeProcessObjects) : makeProcessObjects_(std::move(makeProcessObjects)) {}

// The process objects go before the frame's windows do, in the reverse of their start-up order;
// the screens are told first that their collaborators are going.
CMainFrame::~CMainFrame() {
  SetCollaborators({});
  processObjects_.reset();
}

int CMainFrame::OnCreate() {
  if (window::FrameWnd::OnCreate() == -1) return -1;
  FillToolTipTable();
  if (!CreateCommandBar()) return -1;
  // Comes last because a failed command bar returns -1 above, before any process object exists; an
  // empty maker, or one that gives null, still lets creation succeed.
  if (makeProcessObjects_) processObjects_ = makeProcessObjects_(*this);
  if (processObjects_) SetCollaborators(processObjects_->ForScreens());
  return 0;
}

void CMainFrame::FillToolTipTable() {
  for (std::size_t slot = 1; slot < m_toolTips.size(); ++slot) {
    // String ids count from 0 and slots from 1, so slot 1 takes id entry 0; a missing string
    // leaves an empty tooltip.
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
  // The range is half open, slots 2 up to but not including 8, which is the table's end: a larger
  // count would run past it.
  bar.AddToolTips({m_toolTips.begin() + 2, m_toolTips.begin() + 2 + kCommandBarToolTips});
  return true;
}

bool CMainFrame::OnCommand(unsigned id) {
  switch (id) {
    case ui::ID_VERSION:
      OnVersion();
      return true;
    case ID_APP_ABOUT:
      window::MessageBox(nullptr, "kq3: a wireless-LAN analyzer for the receiver board.", "", 0);
      return true;
    default:
      return screens::ScreenFrame::OnCommand(id);
  }
}

void CMainFrame::OnVersion() { window::MessageBox(this, VERSION_TEXT, "", window::MB_OK); }

std::intptr_t CMainFrame::OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (id) {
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
      return screens::ScreenFrame::OnAppMessage(id, wParam, lParam);
  }
}

// The address is read when the alert is handled, so alerts that queued up behind an open one
// name the address current at that moment.
void CMainFrame::OnUnauthorizedAp() {
  // Zeroed so that without readings the text is still terminated and reads "AP# is not
  // authorized."
  char mac[16] = {};
  if (const model::ReceiverReadings* receiver = Collaborators().readings) receiver->GetUnauthorizedMac(mac);
  char text[kAlertTextSize];
  std::snprintf(text, sizeof text, UNAUTHORIZED_AP_FORMAT, mac);
  PlaySound(ui::Sound::RedAlert);
  window::MessageBox(this, text, UNAUTHORIZED_AP_CAPTION, window::MB_OK);
}

void CMainFrame::OnFlushLog() {
  const model::ReceiverReadings* receiver = Collaborators().readings;
  if (receiver && receiver->Switches().logEnabled && Collaborators().captureLog) Collaborators().captureLog->Flush();
}

void CMainFrame::OnForward() {
  // Asks the process objects directly, not the collaborators; without them the message is dropped.
  irlink::IrLink* link = processObjects_ ? processObjects_->IrLink() : nullptr;
  model::ReceiverState* receiver = processObjects_ ? processObjects_->ReceiverState() : nullptr;
  if (link && receiver) irlink::HandOverForwardRecord(*link, *receiver);
}

void CMainFrame::ShowWarning(const char* text, const char* caption) {
  window::MessageBox(nullptr, text, caption, window::MB_OK);
}

}  // namespace app
