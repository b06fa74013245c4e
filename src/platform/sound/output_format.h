// The one format every backend plays and records: signed 16-bit mono at 22050 Hz. Sounds and
// wave-out blocks are converted to it when they are handed over. 16 bits keep every 8-bit sample
// exact ((b - 128) * 256) and leave room to mix two sources; 22050 Hz is the rate of the
// analyzer's own sounds.
#pragma once

#include <cstdint>

namespace sound {

inline constexpr std::uint32_t OUTPUT_SAMPLE_RATE = 22050;
inline constexpr std::uint16_t OUTPUT_CHANNELS = 1;
inline constexpr std::uint16_t OUTPUT_BITS_PER_SAMPLE = 16;

}  // namespace sound
