// A mutex that guards data shared between the analyzer's threads (the transmit buffer, the capture
// buffer, the forward record, the access point table). Usable with std::lock_guard and
// std::unique_lock.
//
// It may be taken again by the thread that already holds it, as the handheld's mutexes may, so
// code that locks around a call which locks the same mutex again does not deadlock.
#pragma once

#include <mutex>

namespace sys {

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace sys
