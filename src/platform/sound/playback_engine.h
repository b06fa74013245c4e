// The process's one sound output: the mixer that PlayWave and every WaveOut feed, and the backend
// that plays it. Created on first use with the "none" backend, and never destroyed, so a thread
// that still plays at exit finds it in place.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/sound/audio_backend.h"
#include "platform/sound/audio_driver.h"
#include "platform/sound/mixer.h"

namespace sound {

class PlaybackEngine {
 public:
  static PlaybackEngine& Instance();

  Mixer& GetMixer() { return mixer_; }

  // See SelectBackend, StepPlayback, WaitUntilSilent, ShutdownBackend.
  sys::Status Select(const BackendSpec& spec, Pace pace);
  std::string Notice();
  std::size_t Step(std::size_t frames, std::chrono::milliseconds timeout);
  bool WaitUntilSilent(std::chrono::milliseconds timeout);
  void Shutdown();

 private:
  PlaybackEngine();

  Mixer mixer_;
  std::mutex driverMutex_;  // held while the driver is used or replaced
  std::unique_ptr<AudioDriver> driver_;
  std::string notice_;  // why the last Select runs "none" instead of the loudspeaker
};

}  // namespace sound
