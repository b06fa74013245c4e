#include "audio/click_filter.h"

#include <algorithm>

namespace audio {
namespace {

constexpr int PCM8_MAX = 255;

std::int16_t NextRingIndex(std::int16_t index) {
  return static_cast<std::int16_t>((index + 1) % static_cast<int>(PULSE_RING_SIZE));
}

}  // namespace

ClickFilter::ClickFilter(const ClickShape& shape) {
  // Integer division in C++ truncates toward zero, as the taps need: -128 gives -12, -1 gives 0.
  for (std::size_t k = 0; k < CLICK_SHAPE_SAMPLES; ++k)
    taps_[k] = static_cast<std::int8_t>(shape[k] / CLICK_TAP_DIVISOR);
}

void ClickFilter::Push(std::uint8_t pulse) {
  pulseRing_[static_cast<std::size_t>(writeIndex_)] = pulse;
  readIndex_ = NextRingIndex(readIndex_);
  writeIndex_ = NextRingIndex(writeIndex_);
}

std::uint8_t ClickFilter::Filter() const {
  // Tap k reads entry readIndex - k, wrapping below 0 to 1023. The taps before the wrap and those
  // after it are summed in two runs, so that no tap needs a test of its own.
  const auto start = static_cast<std::size_t>(readIndex_);
  const std::size_t beforeWrap = std::min(CLICK_SHAPE_SAMPLES, start + 1);
  int acc = 0;
  for (std::size_t k = 0; k < beforeWrap; ++k) acc += taps_[k] * pulseRing_[start - k];
  for (std::size_t k = beforeWrap; k < CLICK_SHAPE_SAMPLES; ++k)
    acc += taps_[k] * pulseRing_[start + PULSE_RING_SIZE - k];
  return static_cast<std::uint8_t>(std::clamp(acc + PCM8_SILENCE, 0, PCM8_MAX));
}

void ClickFilter::ComputeBlock(bool pulse, std::span<std::uint8_t, CLICK_BLOCK_SAMPLES> block) {
  const std::uint8_t value = pulse ? 1 : 0;
  for (std::uint8_t& sample : block) {
    Push(value);
    sample = Filter();
  }
}

}  // namespace audio
