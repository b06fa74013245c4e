// The "sdl" backend: the loudspeaker. SDL's audio thread asks for samples at the device's pace
// and takes them from the mixer.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sound/audio_driver.h"
#include "platform/sound/mixer.h"
#include "platform/sys/result.h"

namespace sound {

class SdlDriver : public AudioDriver {
 public:
  // SDL's reason when it has no audio device to open; the caller then plays into "none".
  static sys::Result<std::unique_ptr<SdlDriver>> Open(Mixer& mixer);
  ~SdlDriver() override;
  SdlDriver(const SdlDriver&) = delete;
  SdlDriver& operator=(const SdlDriver&) = delete;

  bool WaitUntilSilent(std::chrono::milliseconds timeout) override;

 private:
  explicit SdlDriver(Mixer& mixer) : mixer_(mixer) {}
  static void FillBuffer(void* self, Uint8* stream, int length);
  void Fill(std::span<std::int16_t> out);

  Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  std::condition_variable silence_;  // notified after every buffer, for WaitUntilSilent
};

}  // namespace sound
