// The format of PCM sound, in the fields of a WAVE file's "fmt " chunk, which the wave-output
// device is opened with too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys/result.h"

namespace sound {

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct PcmWaveFormat {
  std::uint16_t formatTag = WAVE_FORMAT_PCM;
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSec = 22050;
  std::uint32_t avgBytesPerSec = 22050;  // informative only: playback goes by the other fields
  std::uint16_t blockAlign = 1;          // bytes per frame: channels * bitsPerSample / 8
  std::uint16_t bitsPerSample = 8;
};

// Lowest and highest sample rates played. Below the lowest, a small file would expand into an
// unreasonable amount of output samples; no real sound is recorded outside these.
inline constexpr std::uint32_t MIN_SAMPLE_RATE = 1000;
inline constexpr std::uint32_t MAX_SAMPLE_RATE = 192000;

// Whether sound in this format can be played: PCM, 8-bit unsigned or 16-bit signed samples, mono or
// stereo, a sample rate in range and a block alignment that matches; else the reason.
sys::Status CheckPlayable(const PcmWaveFormat& format);

}  // namespace sound
