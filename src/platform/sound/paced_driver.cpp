#include "platform/sound/paced_driver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/sound/output_format.h"

namespace sound {
namespace {

// One output sample's worth of time.
using SampleTicks = std::chrono::duration<std::int64_t, std::ratio<1, OUTPUT_SAMPLE_RATE>>;

}  // namespace

PacedDriver::PacedDriver(Mixer& mixer, std::unique_ptr<WavRecorder> recorder, Pace pace)
    : mixer_(mixer), recorder_(std::move(recorder)), pace_(pace) {
  mixer_.SetWorkListener([this] {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  });
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

PacedDriver::~PacedDriver() {
  mixer_.SetWorkListener({});
  thread_.request_stop();
  thread_.join();
}

void PacedDriver::Run(std::stop_token stop) {
  std::array<std::int16_t, Mixer::MAX_RENDER_FRAMES> buffer{};
  while (WaitForSound(stop)) {
    // A stretch of sound keeps time from its own start: after a pause the clock starts afresh,
    // since nothing was playing to fall behind.
    const auto runStart = std::chrono::steady_clock::now();
    std::int64_t runFrames = 0;
    for (;;) {
      const std::size_t allowed = Allowance();
      if (allowed == 0) break;
      const Mixer::Rendered rendered = mixer_.Render(std::span(buffer).first(allowed));
      if (rendered.Silent()) break;
      if (recorder_) recorder_->Append(std::span(buffer).first(rendered.frames));
      runFrames += static_cast<std::int64_t>(rendered.frames);
      const auto playedUntil =
          runStart + std::chrono::ceil<std::chrono::steady_clock::duration>(SampleTicks(runFrames));
      const bool stopped = pace_ == Pace::RealTime && !SleepUntil(playedUntil, stop);
      // Delivered even when stopping, so that no writer waits for ever for a block already out.
      mixer_.Deliver(rendered.finished);
      Spent(rendered.frames);
      if (stopped) return;
    }
    EndRun();
  }
}

bool PacedDriver::WaitForSound(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const bool ready = wake_.wait(lock, stop, [&] {
    return (pace_ != Pace::Stepped || stepBudget_ > 0) && mixer_.HasWork();
  });
  if (ready) inRun_ = true;
  return ready;
}

std::size_t PacedDriver::Allowance() {
  if (pace_ != Pace::Stepped) return Mixer::MAX_RENDER_FRAMES;
  std::lock_guard lock(mutex_);
  return std::min(stepBudget_, Mixer::MAX_RENDER_FRAMES);
}

void PacedDriver::Spent(std::size_t frames) {
  if (pace_ != Pace::Stepped) return;
  std::lock_guard lock(mutex_);
  // A step that timed out has been cancelled meanwhile; never count below zero.
  stepBudget_ -= std::min(stepBudget_, frames);
  wake_.notify_all();
}

void PacedDriver::EndRun() {
  std::lock_guard lock(mutex_);
  inRun_ = false;
  wake_.notify_all();
}

bool PacedDriver::SleepUntil(std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, stop, deadline, [] { return false; });
  return !stop.stop_requested();
}

std::size_t PacedDriver::Step(std::size_t frames, std::chrono::milliseconds timeout) {
  if (pace_ != Pace::Stepped) return 0;
  std::unique_lock lock(mutex_);
  stepBudget_ = frames;
  wake_.notify_all();
  wake_.wait_for(lock, timeout, [&] { return stepBudget_ == 0; });
  const std::size_t played = frames - stepBudget_;
  stepBudget_ = 0;  // what a step did not play is not carried into the next
  return played;
}

bool PacedDriver::WaitUntilSilent(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, timeout, [&] { return !inRun_ && !mixer_.HasWork(); });
}

}  // namespace sound
