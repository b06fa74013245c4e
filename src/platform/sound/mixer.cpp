/*
 * Mixes one voice and the front block of each open stream into output samples. Sound comes in
 * through PlayVoice and Queue, which wake the backend's thread; Render consumes it and names the
 * blocks it finished, and Deliver later marks those done. In between, their headers wait in
 * awaitingNotice, so that CloseStream can still complete them itself. Where both are needed,
 * noticeMutex is taken before mutex_, and completions run without mutex_ held, so they can call
 * Queue.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace sound {
namespace {

constexpr std::uint32_t CHANNEL_VOLUME_MASK = 0xFFFF;
constexpr std::int32_t FULL_CHANNEL_VOLUME = 0xFFFF;

// The output is mono, so a stream plays at the mean of its left and right volumes.
std::int32_t MonoGain(std::uint32_t volume) {
  // Left only, 0x0000FFFF, gives 65535 / 2 = 32767, about half; both channels at full give 65535.
  return static_cast<std::int32_t>(((volume & CHANNEL_VOLUME_MASK) + (volume >> 16)) / 2);
}

// Only the device changes the flags of a queued header, so a plain read and write suffice.
void MarkDone(WaveHeader& header) {
  header.flags.store((header.flags.load() & ~WHDR_INQUEUE) | WHDR_DONE);
}

// Loud sources saturate instead of wrapping: 30000 + 10000 gives 32767, where a bare cast would
// give -25536.
std::int16_t Clamp16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void Mixer::SetWorkListener(std::function<void()> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void Mixer::NotifyWork() {
  // Held during the call, so no call reaches a driver that has cleared its listener. The listener
  // must not set a listener or start sound itself.
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_();
}

void Mixer::PlayVoice(std::vector<std::int16_t> samples) {
  {
    std::lock_guard lock(mutex_);
    voice_ = std::move(samples);
    voicePlayed_ = 0;
  }
  // Called after mutex_ is released: PacedDriver's listener takes the driver's lock, and its
  // thread calls HasWork while holding that lock, so notifying under mutex_ could deadlock.
  NotifyWork();
}

std::shared_ptr<OutputStream> Mixer::OpenStream(std::function<void()> onBlockDone) {
  auto stream = std::make_shared<OutputStream>();
  stream->onBlockDone = std::move(onBlockDone);
  std::lock_guard lock(mutex_);
  streams_.push_back(stream);
  return stream;
}

void Mixer::SetVolume(OutputStream& stream, std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  stream.volume = volume;
}

void Mixer::Queue(OutputStream& stream, WaveHeader& header, std::vector<std::int16_t> samples) {
  {
    std::lock_guard lock(mutex_);
    stream.queued.push_back({&header, std::move(samples), 0});
  }
  NotifyWork();
}

void Mixer::CloseStream(const std::shared_ptr<OutputStream>& stream) {
  std::lock_guard notices(stream->noticeMutex);
  std::vector<WaveHeader*> dropped;
  {
    std::lock_guard lock(mutex_);
    std::erase(streams_, stream);
    dropped = std::move(stream->awaitingNotice);
    stream->awaitingNotice.clear();
    for (const OutputStream::Block& block : stream->queued) dropped.push_back(block.header);
    stream->queued.clear();
  }
  stream->open = false;
  for (WaveHeader* header : dropped) {
    MarkDone(*header);
    if (stream->onBlockDone) stream->onBlockDone();
  }
}

Mixer::Rendered Mixer::Render(std::span<std::int16_t> out) {
  Rendered rendered;
  std::lock_guard lock(mutex_);

  // Blocks without a whole sample are finished as soon as they come up.
  std::size_t frames = std::min(out.size(), MAX_RENDER_FRAMES);
  bool anyBlock = false;
  for (const std::shared_ptr<OutputStream>& stream : streams_) {
    while (!stream->queued.empty() && stream->queued.front().samples.empty()) {
      stream->awaitingNotice.push_back(stream->queued.front().header);
      rendered.finished.push_back({stream, stream->queued.front().header});
      stream->queued.pop_front();
    }
    if (stream->queued.empty()) continue;
    const OutputStream::Block& block = stream->queued.front();
    // The shortest front block sets the length: with 300 and 100 samples left and room for 256,
    // 100 are rendered. A voice that ends sooner just adds nothing to the rest.
    frames = std::min(frames, block.samples.size() - block.played);
    anyBlock = true;
  }
  const std::size_t voiceLeft = voice_.size() - voicePlayed_;
  if (!anyBlock) frames = std::min(frames, voiceLeft);
  // finished may still hold empty blocks here, so the caller has to deliver even when no frames
  // came out.
  if (frames == 0) return rendered;

  std::array<std::int32_t, MAX_RENDER_FRAMES> mix{};
  const std::size_t voiceFrames = std::min(frames, voiceLeft);
  for (std::size_t i = 0; i < voiceFrames; ++i) mix[i] = voice_[voicePlayed_ + i];
  voicePlayed_ += voiceFrames;
  if (voicePlayed_ == voice_.size()) {
    voice_.clear();
    voicePlayed_ = 0;
  }

  for (const std::shared_ptr<OutputStream>& stream : streams_) {
    if (stream->queued.empty()) continue;
    OutputStream::Block& block = stream->queued.front();
    const std::int32_t gain = MonoGain(stream->volume);
    // The product fits 32 bits even at the extreme: -32768 * 65535 is -2147450880.
    for (std::size_t i = 0; i < frames; ++i) mix[i] += block.samples[block.played + i] * gain / FULL_CHANNEL_VOLUME;
    block.played += frames;
    if (block.played == block.samples.size()) {
      stream->awaitingNotice.push_back(block.header);
      rendered.finished.push_back({stream, block.header});
      stream->queued.pop_front();
    }
  }

  for (std::size_t i = 0; i < frames; ++i) out[i] = Clamp16(mix[i]);
  rendered.frames = frames;
  return rendered;
}

void Mixer::Deliver(const std::vector<BlockNotice>& finished) {
  for (const BlockNotice& notice : finished) {
    OutputStream& stream = *notice.stream;
    std::lock_guard notices(stream.noticeMutex);
    if (!stream.open) continue;  // closed meanwhile: Close has marked the block done already
    {
      std::lock_guard lock(mutex_);
      // Removed before the done flag is set, because from then on the owner may queue the same
      // header again.
      std::erase(stream.awaitingNotice, notice.header);
    }
    MarkDone(*notice.header);
    if (stream.onBlockDone) stream.onBlockDone();
  }
}

bool Mixer::HasWork() const {
  std::lock_guard lock(mutex_);
  return HasWorkLocked();
}

// The caller holds mutex_. Blocks rendered but not yet delivered do not count, so this can be
// false before their done flags are set.
bool Mixer::HasWorkLocked() const {
  if (voicePlayed_ < voice_.size()) return true;
  for (const std::shared_ptr<OutputStream>& stream : streams_)
    if (!stream->queued.empty()) return true;
  return false;
}

}  // namespace sound
