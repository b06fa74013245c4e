/*
 * Plays the part of a wave-output device by recording calls under one mutex and finishing blocks
 * when the script or the test says so. Write copies the samples and keeps a pointer to the header;
 * PlayLocked later marks that header done and runs the completion that a successful Open stored.
 * The test thread follows progress through WaitForBlocks and Snapshot, which hands out a copy of
 * the record.
 */
#include "scripted_wave_device.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace audio_test {
namespace {

// Only for a generator that never writes: no passing test comes near it.
constexpr auto SAFETY_LIMIT = std::chrono::seconds(60);

}  // namespace

unsigned ScriptedWaveDevice::GetNumDevs() { return script_.deviceCount; }

sound::MmResult ScriptedWaveDevice::Open(unsigned deviceIndex, const sound::PcmWaveFormat& format,
                                         std::function<void()> onBlockDone) {
  std::lock_guard lock(mutex_);
  record_.openAttempts.push_back(deviceIndex);
  if (deviceIndex >= script_.deviceCount) return sound::MMSYSERR_BADDEVICEID;
  if (std::ranges::count(script_.refusingDevices, deviceIndex) != 0) return sound::WAVERR_BADFORMAT;
  record_.openedDevice = static_cast<int>(deviceIndex);
  record_.format = format;
  onBlockDone_ = std::move(onBlockDone);
  return sound::MMSYSERR_NOERROR;
}

sound::MmResult ScriptedWaveDevice::SetVolume(std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  record_.volume = volume;
  return sound::MMSYSERR_NOERROR;
}

sound::MmResult ScriptedWaveDevice::PrepareHeader(sound::WaveHeader& header) {
  if (script_.prepareResult == sound::MMSYSERR_NOERROR) header.flags.fetch_or(sound::WHDR_PREPARED);
  return script_.prepareResult;
}

sound::MmResult ScriptedWaveDevice::Write(sound::WaveHeader& header) {
  std::unique_lock lock(mutex_);
  // One scripted result is used up per call. With {error, success} the first write fails and
  // stores no block, the second is recorded, and later ones succeed because the list is empty.
  if (!script_.writeResults.empty()) {
    const sound::MmResult result = script_.writeResults.front();
    script_.writeResults.pop_front();
    if (result != sound::MMSYSERR_NOERROR) {
      ++record_.failedWrites;
      return result;
    }
  }
  if (queued_) ++record_.writesWhileQueued;
  Block block{};
  // The block starts zeroed, so a shorter buffer leaves zeros at the end and a longer one is cut
  // off.
  std::copy_n(header.data, std::min<std::size_t>(header.bufferLength, block.size()), block.begin());
  record_.blocks.push_back(block);
  header.flags.store((header.flags.load() & ~sound::WHDR_DONE) | sound::WHDR_INQUEUE);
  queued_ = &header;
  written_.notify_all();
  // The count already includes this block: an allowance of 3 plays the first three, and the fourth
  // stays queued.
  if (record_.blocks.size() <= script_.autoplayBlocks) PlayLocked(lock);
  return sound::MMSYSERR_NOERROR;
}

std::string ScriptedWaveDevice::GetErrorText(sound::MmResult) { return script_.errorText; }

bool ScriptedWaveDevice::WaitForBlocks(std::size_t count) {
  std::unique_lock lock(mutex_);
  return written_.wait_for(lock, SAFETY_LIMIT, [&] { return record_.blocks.size() >= count; });
}

bool ScriptedWaveDevice::PlayPendingBlock() {
  std::unique_lock lock(mutex_);
  if (!queued_) return false;
  PlayLocked(lock);
  return true;
}

void ScriptedWaveDevice::PlayLocked(std::unique_lock<std::mutex>& lock) {
  // Emptied before the completion runs, so a Write made from inside it does not count as a write
  // while queued.
  sound::WaveHeader* header = std::exchange(queued_, nullptr);
  header->flags.store((header->flags.load() & ~sound::WHDR_INQUEUE) | sound::WHDR_DONE);
  const std::function<void()> onBlockDone = onBlockDone_;
  // The generator may write again as soon as it hears of this; it must find the lock free.
  lock.unlock();
  if (onBlockDone) onBlockDone();
  lock.lock();
}

ScriptedWaveDevice::Record ScriptedWaveDevice::Snapshot() const {
  std::lock_guard lock(mutex_);
  return record_;
}

}  // namespace audio_test
