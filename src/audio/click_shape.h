// The click waveform and the block the generator plays it in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace audio {

// The click is the first this many samples of the click file, and the filter has one tap for each.
inline constexpr std::size_t CLICK_SHAPE_SAMPLES = 256;
// Samples per block handed to the wave-output device: at 22050 Hz about 11.6 ms, short enough for
// the density to follow the level closely.
inline constexpr std::size_t CLICK_BLOCK_SAMPLES = 256;

// Unsigned 8-bit PCM centres on 128; the click waveform is kept signed around 0.
inline constexpr int PCM8_SILENCE = 128;

// The click waveform, each sample the file's unsigned byte minus 128.
using ClickShape = std::array<std::int8_t, CLICK_SHAPE_SAMPLES>;

}  // namespace audio
