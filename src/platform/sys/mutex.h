// The mutexes that guard data shared between the analyzer's threads (the transmit buffer, the
// capture buffer, the forward record, the sweeps, the access point table). Usable with
// std::lock_guard and std::unique_lock.
//
// Mutex is plain: taking it again on the thread that holds it is a fault, which the thread
// sanitizer reports, so a lock-order mistake shows instead of hiding. Where code really does lock
// around a call that locks the same data again, it says so by using RecursiveMutex, with a comment
// on why.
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
  std::mutex mutex_;
};

// May be taken again by the thread that already holds it, as the handheld's mutexes may.
class RecursiveMutex {
 public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace sys
