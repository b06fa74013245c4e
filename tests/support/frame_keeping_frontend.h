// The headless frontend with a copy of the last frame it was shown, for tests that look at what
// was presented rather than at what the display holds now.
#pragma once

#include <mutex>

#include "frontend/headless/headless_frontend.h"
#include "platform/gdi/bitmap.h"
#include "platform/window/display.h"

namespace kq3test {

class FrameKeepingFrontend : public frontend::HeadlessFrontend {
 public:
  // The frame is kept before it is counted: whoever sees the count sees the frame.
  void Present(const gdi::Bitmap& display) override {
    {
      std::lock_guard lock(framesMutex_);
      lastFrame_ = window::CopyBitmap(display);
    }
    HeadlessFrontend::Present(display);
  }

  // A copy of the last presented frame (invalid before the first). Any thread.
  gdi::Bitmap LastFrame() const {
    std::lock_guard lock(framesMutex_);
    return window::CopyBitmap(lastFrame_);
  }

 private:
  mutable std::mutex framesMutex_;
  gdi::Bitmap lastFrame_;
};

}  // namespace kq3test
