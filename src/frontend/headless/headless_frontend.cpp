#include "frontend/headless/headless_frontend.h"

#include <chrono>

#include "platform/window/display.h"

namespace frontend {

void HeadlessFrontend::Present(const gdi::Bitmap& display) {
  gdi::Bitmap copy = window::CopyBitmap(display);
  std::lock_guard lock(mutex_);
  lastFrame_ = std::move(copy);
  ++presentCount_;
}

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

gdi::Bitmap HeadlessFrontend::LastFrame() const {
  std::lock_guard lock(mutex_);
  return window::CopyBitmap(lastFrame_);
}

std::uint64_t HeadlessFrontend::PresentCount() const {
  std::lock_guard lock(mutex_);
  return presentCount_;
}

}  // namespace frontend
