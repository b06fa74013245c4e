// A wave-output device for the click generator's tests: it keeps every block written to it, plays
// blocks only as the test allows, and fails the calls the test tells it to, so a test sees exactly
// what the generator computed and decides when each block has been played.
//
// Blocks are "played" (WHDR_DONE set, the completion called) at once on Write while the autoplay
// allowance lasts, and otherwise only by PlayPendingBlock from the test's thread, as the real
// device would from its audio thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "audio/click_shape.h"
#include "audio/wave_output_device.h"

namespace audio_test {

using Block = std::array<std::uint8_t, audio::CLICK_BLOCK_SAMPLES>;

struct DeviceScript {
  unsigned deviceCount = 1;
  std::vector<unsigned> refusingDevices{};  // their Open fails with WAVERR_BADFORMAT
  sound::MmResult prepareResult = sound::MMSYSERR_NOERROR;
  std::deque<sound::MmResult> writeResults{};  // for the first writes, in order; then success
  std::size_t autoplayBlocks = SIZE_MAX;       // blocks played as soon as they are written
  std::string errorText = "scripted wave-output error";
};

class ScriptedWaveDevice : public audio::WaveOutputDevice {
 public:
  explicit ScriptedWaveDevice(DeviceScript script) : script_(std::move(script)) {}

  unsigned GetNumDevs() override;
  sound::MmResult Open(unsigned deviceIndex, const sound::PcmWaveFormat& format,
                       std::function<void()> onBlockDone) override;
  sound::MmResult SetVolume(std::uint32_t volume) override;
  sound::MmResult PrepareHeader(sound::WaveHeader& header) override;
  sound::MmResult Write(sound::WaveHeader& header) override;
  std::string GetErrorText(sound::MmResult result) override;

  // Test thread. Waits until count blocks have been written (false after a generous safety limit,
  // so a broken generator fails the test instead of hanging it).
  bool WaitForBlocks(std::size_t count);
  // Test thread: plays the block that is queued, if any.
  bool PlayPendingBlock();

  struct Record {
    std::vector<unsigned> openAttempts;
    int openedDevice = -1;
    sound::PcmWaveFormat format;
    std::uint32_t volume = 0;
    std::size_t failedWrites = 0;
    std::size_t writesWhileQueued = 0;  // a block written while the previous one still played
    std::vector<Block> blocks;
  };
  Record Snapshot() const;

 private:
  void PlayLocked(std::unique_lock<std::mutex>& lock);

  DeviceScript script_;
  mutable std::mutex mutex_;
  std::condition_variable written_;
  Record record_;
  std::function<void()> onBlockDone_;
  sound::WaveHeader* queued_ = nullptr;
};

}  // namespace audio_test
