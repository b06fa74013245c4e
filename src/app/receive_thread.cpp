/*
 * Runs the board link's receive loop on a thread of its own. The loop reports to a sink that
 * writes a line to stderr when the board goes or comes back, then passes the event on to the
 * dispatching base class.
 */
#include "app/receive_thread.h"

#include <cstdio>

#include "platform/sys/clock.h"
#include "platform/window/app.h"

namespace app {

ReceiveThread* g_pReceiveThread = nullptr;

namespace {

// A board that goes while the program ends (a stop signal sent to the board as well) is no news.
bool ProgramIsEnding() {
  const window::App* app = window::App::Instance();
  return app != nullptr && app->IsQuitting();
}

}  // namespace

void ReceiveSink::OnBoardLost() {
  // Only the message is left out at the program's end; the dispatcher still learns of the loss.
  if (ProgramIsEnding()) {
    model::DispatchingSink::OnBoardLost();
    return;
  }
  std::fprintf(stderr, "kq3: the board on %s is gone (its port failed or hung up); %s\n", link_.PortPath().c_str(),
               link_.MayReopenItsPath()
                   ? "trying to open it again every second"
                   : "a pseudo-terminal's number goes to the next program that asks for one, so it is not opened "
                     "again");
  model::DispatchingSink::OnBoardLost();
}

void ReceiveSink::OnBoardBack() {
  std::fprintf(stderr, "kq3: the board on %s is back\n", link_.PortPath().c_str());
  model::DispatchingSink::OnBoardBack();
}

// The loop uses sink_ and the thread runs the loop, so the members are declared in that order and
// destroyed in reverse.
ReceiveThread::ReceiveThread(boardlink::BoardLink& link, model::ReceiverState& state,
                             const model::DispatcherCollaborators& collaborators)
    : sink_(link, state, collaborators), loop_(link, sink_, state.Link().decoderState, sys::Clock::Instance()) {}

ReceiveThread::~ReceiveThread() { Stop(); }

bool ReceiveThread::Create() {
  return thread_.Create([this] { return loop_.ReceiveThreadProc(); }, /*suspended=*/true);
}

void ReceiveThread::Stop() {
  // Asked first, because the join waits until the loop has ended.
  loop_.RequestStop();
  thread_.Join();
}

}  // namespace app
