// The frontend without a window: it keeps the last presented frame and waits for posted work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/gdi/bitmap.h"
#include "platform/window/frontend.h"

namespace frontend {

class HeadlessFrontend : public window::Frontend {
 public:
  HeadlessFrontend() = default;

  void Present(const gdi::Bitmap& display) override;
  void PumpEvents(int timeoutMs) override;
  void Wake() override;

  // A copy of the last presented frame (invalid before the first). Any thread.
  gdi::Bitmap LastFrame() const;
  std::uint64_t PresentCount() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
  gdi::Bitmap lastFrame_;
  std::uint64_t presentCount_ = 0;
};

}  // namespace frontend
