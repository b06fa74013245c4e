/*
 * Keeps one mixer for the life of the process and swaps the driver that draws sound from it, so
 * queued sound outlives a change of backend. Select, Step, WaitUntilSilent and Shutdown hold the
 * same lock throughout. A change of backend therefore waits until a step or wait in progress has
 * finished or timed out.
 */
#include "platform/sound/playback_engine.h"

#include "platform/sound/paced_driver.h"
#include "platform/sound/sdl_driver.h"
#include "platform/sound/wav_recorder.h"

namespace sound {

PlaybackEngine& PlaybackEngine::Instance() {
  static PlaybackEngine* engine = new PlaybackEngine;
  return *engine;
}

PlaybackEngine::PlaybackEngine() : driver_(std::make_unique<PacedDriver>(mixer_, nullptr, Pace::RealTime)) {}

sys::Status PlaybackEngine::Select(const BackendSpec& spec, Pace pace) {
  std::lock_guard lock(driverMutex_);
  // The old backend goes first: it may hold the file the new one is about to create.
  driver_.reset();
  notice_.clear();
  sys::Status started;
  switch (spec.kind) {
    case BackendKind::Sdl:
      if (auto opened = SdlDriver::Open(mixer_)) {
        driver_ = std::move(*opened);
      } else {
        // A missing loudspeaker is not a failure: started stays a success and only the notice
        // tells of it, whereas a WAV file that cannot be created returns its reason.
        notice_ = "no sound device (" + opened.Reason() + "); the sounds are silent";
      }
      break;
    case BackendKind::Wav:
      if (auto recorder = WavRecorder::Create(spec.wavPath)) {
        driver_ = std::make_unique<PacedDriver>(mixer_, std::move(*recorder), pace);
      } else {
        started = sys::Failure(recorder.Reason());
      }
      break;
    case BackendKind::None:
      driver_ = std::make_unique<PacedDriver>(mixer_, nullptr, pace);
      break;
  }
  // Whatever could not start, time goes on in "none", so no writer waits for ever for a block.
  if (!driver_) driver_ = std::make_unique<PacedDriver>(mixer_, nullptr, Pace::RealTime);
  return started;
}

std::string PlaybackEngine::Notice() {
  std::lock_guard lock(driverMutex_);
  return notice_;
}

std::size_t PlaybackEngine::Step(std::size_t frames, std::chrono::milliseconds timeout) {
  std::lock_guard lock(driverMutex_);
  return driver_ ? driver_->Step(frames, timeout) : 0;
}

bool PlaybackEngine::WaitUntilSilent(std::chrono::milliseconds timeout) {
  std::lock_guard lock(driverMutex_);
  // After Shutdown no driver is left to play what is queued, so this answers at once instead of
  // using up the timeout.
  return driver_ ? driver_->WaitUntilSilent(timeout) : !mixer_.HasWork();
}

void PlaybackEngine::Shutdown() {
  std::lock_guard lock(driverMutex_);
  driver_.reset();
}

}  // namespace sound
