#include "frontend/headless/headless_frontend.h"

#include <algorithm>
#include <chrono>

#include "platform/window/display.h"

namespace frontend {

void HeadlessFrontend::Present(const gdi::Bitmap& display) {
  std::lock_guard lock(mutex_);
  ++presentCount_;
  // Copied into the frame kept from before: no allocation and no clearing per repaint. LastFrame
  // hands out copies, so nobody else shares these pixels.
  if (display.IsValid() && lastFrame_.Width() == display.Width() && lastFrame_.Height() == display.Height()) {
    std::copy_n(display.Bits(), display.Pixels()->bytes.size(), lastFrame_.Pixels()->bytes.begin());
  } else {
    lastFrame_ = window::CopyBitmap(display);
  }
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
