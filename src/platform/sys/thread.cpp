/*
 * Runs one entry function on a system thread behind a start gate. Create sets the phase and
 * launches Run, which holds back while suspended until Resume opens the gate or Join abandons the
 * thread. One mutex guards phase and exit code, and an ended thread must be joined before the
 * object can hold another.
 */
#include "platform/sys/thread.h"

#include <system_error>
#include <utility>

namespace sys {

Thread::~Thread() { Join(); }

bool Thread::Create(std::function<unsigned()> entry, bool suspended) {
  if (!entry) return false;
  std::lock_guard lock(mutex_);
  // Stays joinable after the entry has returned, so a second Create is refused until Join.
  if (thread_.joinable()) return false;
  phase_ = suspended ? Phase::Suspended : Phase::Running;
  exitCode_ = 0;
  try {
    thread_ = std::thread([this, entry = std::move(entry)] { Run(entry); });
  } catch (const std::system_error&) {
    phase_ = Phase::None;
    return false;
  }
  return true;
}

void Thread::Run(const std::function<unsigned()>& entry) {
  {
    std::unique_lock lock(mutex_);
    phaseChanged_.wait(lock, [this] { return phase_ != Phase::Suspended; });
    if (phase_ == Phase::Abandoned) return;
  }
  // Called without the lock, so Resume, IsRunning and Join stay usable meanwhile.
  const unsigned code = entry();
  std::lock_guard lock(mutex_);
  exitCode_ = code;
  phase_ = Phase::Ended;
}

void Thread::Resume() {
  std::lock_guard lock(mutex_);
  if (phase_ != Phase::Suspended) return;
  phase_ = Phase::Running;
  phaseChanged_.notify_all();
}

bool Thread::Join() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return false;
    if (phase_ == Phase::Suspended) {
      phase_ = Phase::Abandoned;
      phaseChanged_.notify_all();
    }
  }
  // Outside the lock: the thread takes it once more to record its result.
  thread_.join();
  return true;
}

bool Thread::IsRunning() const {
  std::lock_guard lock(mutex_);
  return phase_ == Phase::Running;
}

unsigned Thread::ExitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

}  // namespace sys
