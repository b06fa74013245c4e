// A worker thread that can be created suspended and started later, as every worker of the analyzer
// is: the receive thread is resumed at once, the companion-link thread only when the user first
// enables the interface.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sys {

class Thread {
 public:
  Thread() = default;
  // Joins a thread that is still there; its owner must have told it to stop before.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts a system thread that runs entry once, at once or (suspended) from the first Resume.
  // False when this object already holds a thread or the system has no thread to give.
  bool Create(std::function<unsigned()> entry, bool suspended);

  // Lets a suspended thread run. Resuming a thread that already runs, has ended, or was never
  // created does nothing: there is no suspend count, a thread is started once.
  void Resume();

  // Waits until the entry has returned and releases the system thread. A thread that is still
  // suspended is ended without ever running its entry, since nothing would resume it once its
  // owner is waiting for it. False when there is nothing to join, or when called from the thread
  // itself (which could never return).
  bool Join();

  // True once the thread has been let run (created running, or resumed) until its entry returns;
  // false while suspended and after the end.
  bool IsRunning() const;

  // The entry's result, valid once Join has returned true (0 for a thread that never ran).
  unsigned ExitCode() const;

 private:
  enum class Phase { None, Suspended, Running, Ended, Abandoned };

  void Run(const std::function<unsigned()>& entry);

  mutable std::mutex mutex_;
  std::condition_variable phaseChanged_;
  Phase phase_ = Phase::None;
  unsigned exitCode_ = 0;
  std::thread thread_;
};

}  // namespace sys
