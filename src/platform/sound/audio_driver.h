// What a backend does: takes samples from the mixer on a thread of its own and sends them where
// they go. One class per backend; PlaybackEngine owns the one running.
#pragma once

#include <chrono>
#include <cstddef>

namespace sound {

class AudioDriver {
 public:
  virtual ~AudioDriver() = default;  // stops the thread; nothing plays afterwards

  // See StepPlayback; only a stepped driver takes steps.
  virtual std::size_t Step(std::size_t /*frames*/, std::chrono::milliseconds /*timeout*/) { return 0; }
  // See WaitUntilSilent.
  virtual bool WaitUntilSilent(std::chrono::milliseconds timeout) = 0;
};

}  // namespace sound
