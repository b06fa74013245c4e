// The "none" and "wav:FILE" backends: a thread that takes samples from the mixer and keeps time
// itself, since no device does it for them. With a recorder the samples go into the WAV file;
// without, nowhere.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/sound/audio_backend.h"
#include "platform/sound/audio_driver.h"
#include "platform/sound/mixer.h"
#include "platform/sound/wav_recorder.h"

namespace sound {

class PacedDriver : public AudioDriver {
 public:
  // recorder may be null. The thread starts at once.
  PacedDriver(Mixer& mixer, std::unique_ptr<WavRecorder> recorder, Pace pace);
  ~PacedDriver() override;
  PacedDriver(const PacedDriver&) = delete;
  PacedDriver& operator=(const PacedDriver&) = delete;

  std::size_t Step(std::size_t frames, std::chrono::milliseconds timeout) override;
  bool WaitUntilSilent(std::chrono::milliseconds timeout) override;

 private:
  void Run(std::stop_token stop);
  // Waits until there is sound to play and, when stepped, a step to play it in; false on stop.
  bool WaitForSound(std::stop_token stop);
  // How many samples the next Render may produce.
  std::size_t Allowance();
  void Spent(std::size_t frames);
  void EndRun();
  // False when stopped before the deadline.
  bool SleepUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop);

  Mixer& mixer_;
  std::unique_ptr<WavRecorder> recorder_;  // touched only by the thread
  const Pace pace_;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool inRun_ = false;         // rendering a stretch of sound
  std::size_t stepBudget_ = 0;  // Pace::Stepped: samples the current step still allows

  std::jthread thread_;  // last: it starts once everything above exists
};

}  // namespace sound
