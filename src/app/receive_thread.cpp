#include "app/receive_thread.h"

#include "platform/sys/clock.h"

namespace app {

ReceiveThread* g_pReceiveThread = nullptr;

ReceiveThread::ReceiveThread(boardlink::BoardLink& link, model::ReceiverState& state)
    : sink_(state), loop_(link, sink_, state.decoderState, sys::Clock::Instance()) {}

ReceiveThread::~ReceiveThread() { Stop(); }

bool ReceiveThread::Create() {
  return thread_.Create([this] { return loop_.ReceiveThreadProc(); }, /*suspended=*/true);
}

void ReceiveThread::Stop() {
  loop_.RequestStop();
  thread_.Join();
}

}  // namespace app
