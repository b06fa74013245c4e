// The frontend without a window: it shows the frames to nobody (the automation reads the display
// itself) and waits for posted work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/gdi/bitmap.h"
#include "platform/window/frontend.h"

namespace frontend {

class HeadlessFrontend : public window::Frontend {
 public:
  HeadlessFrontend() = default;

  // Counts the frame; its pixels stay where they are, in the display.
  void Present(const gdi::Bitmap& display) override;
  void PumpEvents(int timeoutMs) override;
  void Wake() override;

  // Frames presented so far. Any thread.
  std::uint64_t PresentCount() const { return presentCount_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
  std::atomic<std::uint64_t> presentCount_{0};
};

}  // namespace frontend
