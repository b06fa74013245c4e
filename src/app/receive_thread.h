// The receive thread: the board link's only reader, decoding frames into the dispatcher.
#pragma once

#include "link/board_link.h"
#include "link/receive_loop.h"
#include "model/dispatcher.h"
#include "model/receiver_state.h"
#include "platform/sys/thread.h"

namespace app {

// The dispatcher's sink, which also tells the user on stderr when the board goes and when it is
// back: a screen frozen on old data is otherwise all they would see.
class ReceiveSink : public model::DispatchingSink {
 public:
  ReceiveSink(const boardlink::BoardLink& link, model::ReceiverState& state,
              const model::DispatcherCollaborators& collaborators = {})
      : model::DispatchingSink(state, collaborators), link_(link) {}
  void OnBoardLost() override;
  void OnBoardBack() override;

 private:
  const boardlink::BoardLink& link_;
};

class ReceiveThread {
 public:
  // The dispatcher writes into the state and its collaborators (the capture log, the GPS state).
  ReceiveThread(boardlink::BoardLink& link, model::ReceiverState& state,
                const model::DispatcherCollaborators& collaborators = {});
  // Stops the thread if it still runs.
  ~ReceiveThread();
  ReceiveThread(const ReceiveThread&) = delete;
  ReceiveThread& operator=(const ReceiveThread&) = delete;

  // Creates the thread suspended, as the start-up order wants it; Resume lets it run.
  bool Create();
  void Resume() { thread_.Resume(); }
  // Asks the loop to end and waits for it, so the board link can be deleted safely afterwards.
  void Stop();

 private:
  ReceiveSink sink_;
  boardlink::ReceiveLoop loop_;
  sys::Thread thread_;
};

// The process-wide receive thread; null until the main frame made it.
extern ReceiveThread* g_pReceiveThread;

}  // namespace app
