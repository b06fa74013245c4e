// The sound that is playing, shared by every backend: the one PlayWave sound and the blocks queued
// on each open wave-output stream, mixed into output samples on demand.
//
// A backend's thread calls Render for the next few samples and, once those have been played (or
// recorded, or their time has passed), Deliver for the blocks that Render finished: only then are
// their done flags set and their completions called. Render stops at the end of a block, so a
// block is never reported done before its last sample is out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/sound/wave_header.h"

namespace sound {

// Full volume on both channels, as the wave-output device takes it: left in the low word.
inline constexpr std::uint32_t FULL_VOLUME = 0xFFFFFFFF;

// One open wave-output device. Owned jointly by its WaveOut and by the notices in flight, so a
// notice delivered after the WaveOut has gone finds the stream closed instead of freed memory.
struct OutputStream {
  struct Block {
    WaveHeader* header = nullptr;
    std::vector<std::int16_t> samples;
    std::size_t played = 0;
  };

  std::function<void()> onBlockDone;  // may be empty

  // Guarded by the mixer's lock.
  std::uint32_t volume = FULL_VOLUME;
  std::deque<Block> queued;                  // not yet played to the end, oldest first
  std::vector<WaveHeader*> awaitingNotice;   // played, their done flag not yet set

  // Held while this stream's notices are delivered, so Close can wait for a delivery in progress;
  // recursive, so a completion may itself close the device.
  std::recursive_mutex noticeMutex;
  bool open = true;  // guarded by noticeMutex
};

// A block that Render finished.
struct BlockNotice {
  std::shared_ptr<OutputStream> stream;
  WaveHeader* header = nullptr;
};

class Mixer {
 public:
  // Render never returns more than this many samples at once.
  static constexpr std::size_t MAX_RENDER_FRAMES = 256;

  struct Rendered {
    std::size_t frames = 0;  // samples written to the front of the output span
    std::vector<BlockNotice> finished;
    bool Silent() const { return frames == 0 && finished.empty(); }
  };

  // Called, outside the mixer's lock, whenever there is new sound to play; the backend's thread
  // waits for it. Replacing the listener waits for a call in progress to end.
  void SetWorkListener(std::function<void()> listener);

  // Starts a sound, cutting off the one playing. An empty sound only stops the current one.
  void PlayVoice(std::vector<std::int16_t> samples);

  std::shared_ptr<OutputStream> OpenStream(std::function<void()> onBlockDone);
  void SetVolume(OutputStream& stream, std::uint32_t volume);
  // The header's flags must already say it is queued.
  void Queue(OutputStream& stream, WaveHeader& header, std::vector<std::int16_t> samples);
  // Drops everything the stream still holds, marks each of its blocks done and calls its
  // completion for each, as a device that is reset does; no notice is delivered for it afterwards.
  void CloseStream(const std::shared_ptr<OutputStream>& stream);

  // The next samples, up to out.size() and MAX_RENDER_FRAMES, ending early at the end of a block
  // or of everything there is to play. Silent() when nothing is playing or queued.
  Rendered Render(std::span<std::int16_t> out);
  // Sets the done flags of the finished blocks and calls their completions, in order.
  void Deliver(const std::vector<BlockNotice>& finished);

  // True while a sound plays or a block is queued.
  bool HasWork() const;

 private:
  bool HasWorkLocked() const;
  void NotifyWork();

  mutable std::mutex mutex_;
  std::vector<std::int16_t> voice_;
  std::size_t voicePlayed_ = 0;
  std::vector<std::shared_ptr<OutputStream>> streams_;

  std::mutex listenerMutex_;
  std::function<void()> listener_;
};

}  // namespace sound
