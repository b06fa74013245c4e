/*
 * Counts presented frames and lets PumpEvents sleep until Wake or the timeout; a flag under the
 * mutex keeps a Wake that precedes the wait.
 */
#include "frontend/headless/headless_frontend.h"

#include <chrono>

namespace frontend {

void HeadlessFrontend::Present(const gdi::Bitmap& /*display*/) { ++presentCount_; }

void HeadlessFrontend::PumpEvents(int timeoutMs) {
  std::unique_lock lock(mutex_);
  woken_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return wakePending_; });
  wakePending_ = false;
}

void HeadlessFrontend::Wake() {
  {
    std::lock_guard lock(mutex_);
    wakePending_ = true;
  }
  woken_.notify_all();
}

}  // namespace frontend
