// The click synthesis: a pulse train, one value per sample, filtered with the click waveform.
//
// The ring holds the pulse train's last 1024 values. The filter's 256 taps are the click waveform
// divided by 10, and they read the ring backwards from one past the newest value: tap 0 reads the
// value pushed 1022 samples earlier, tap 1 the one pushed 1023 samples earlier, and taps 2 to 255
// the values pushed 0 to 253 samples earlier. A pulse that starts therefore adds the click's
// running sum as it enters the ring, and subtracts it again as it leaves: a change from a block
// without pulse to one with a pulse is heard as a click, the change back as a click of opposite
// sign, and a pulse train that stays on settles to a constant, which is silence.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "audio/click_shape.h"

namespace audio {

inline constexpr std::size_t PULSE_RING_SIZE = 1024;
// Each tap is the click sample divided by this, truncating toward zero.
inline constexpr int CLICK_TAP_DIVISOR = 10;

class ClickFilter {
 public:
  // The ring starts all zero: no pulse has been heard.
  explicit ClickFilter(const ClickShape& shape);

  // Stores the value (1 for a pulse, 0 for none) and moves both indices on, so that readIndex
  // stays one ahead of writeIndex.
  void Push(std::uint8_t pulse);
  // One output sample: 128 plus the taps' sum over the ring, limited to 0 ... 255.
  std::uint8_t Filter() const;

  // Pushes the pulse value for every sample of the block, filtering after each push.
  void ComputeBlock(bool pulse, std::span<std::uint8_t, CLICK_BLOCK_SAMPLES> block);

  // The click samples divided once, instead of once per output sample.
  const std::array<std::int8_t, CLICK_SHAPE_SAMPLES>& Taps() const { return taps_; }

 private:
  std::array<std::int8_t, CLICK_SHAPE_SAMPLES> taps_{};
  std::array<std::uint8_t, PULSE_RING_SIZE> pulseRing_{};
  std::int16_t writeIndex_ = 0;
  std::int16_t readIndex_ = 1;
};

}  // namespace audio
