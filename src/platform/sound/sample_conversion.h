// Converts PCM samples into the output format (output_format.h), simply: stereo is the mean of its
// two channels, 8-bit samples are widened exactly, and other rates are resampled by taking the
// nearest earlier input sample, so 11025 Hz doubles every sample and 44100 Hz keeps every other.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/pcm_format.h"

namespace sound {

// format must be playable (CheckPlayable); a trailing partial frame is ignored.
std::vector<std::int16_t> ConvertToOutput(const PcmWaveFormat& format, std::span<const std::uint8_t> pcm);

}  // namespace sound
