#include "app/kq3_app.h"

#include "app/app_resources.h"
#include "app/kq3_view.h"
#include "platform/net/stream_socket.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"

#include <csignal>

namespace app {
namespace {

CKq3App* g_theApp = nullptr;

// The sockets of this system need no library start-up; what can fail is the process's right to
// make one, and a peer that hangs up must not end the program by a signal.
bool InitSocketLibrary() {
  std::signal(SIGPIPE, SIG_IGN);
  net::StreamSocket probe;
  const bool ok = probe.Create();
  probe.Close();
  return ok;
}

}  // namespace

CKq3App* TheApp() { return g_theApp; }

CKq3App::CKq3App() { g_theApp = this; }

CKq3App::~CKq3App() {
  ExitInstance();
  if (g_theApp == this) g_theApp = nullptr;
}

bool CKq3App::InitInstance() {
  if (!InitSocketLibrary()) window::MessageBox(nullptr, SOCKETS_FAILED_TEXT, "", window::MB_ICONSTOP);

  RegisterAppResources();

  document_ = std::make_unique<CKq3Doc>();
  document_->OnNewDocument();
  frame_ = std::make_unique<CMainFrame>();
  if (!frame_->Create()) {
    frame_.reset();
    return false;
  }
  frame_->SwitchScreen(KQ3_VIEW_CLASS, window::AFX_IDW_PANE_FIRST, frame_->m_currentScreen);

  frame_->SetWindowText(PRODUCT_TITLE);
  frame_->ShowWindow(true);
  frame_->UpdateWindow();
  return true;
}

void CKq3App::ExitInstance() { frame_.reset(); }

}  // namespace app
