// Writes PCM sound as a WAVE file with the canonical 44-byte header ("RIFF", "fmt " of 16 bytes,
// "data"), the layout every reader of this system accepts, the click file's reader included.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// Mono samples from -1 to 1, at 16 bits signed.
std::vector<std::uint8_t> EncodeWave16(const std::vector<double>& samples, std::uint32_t sampleRate);
// Mono 8-bit unsigned samples as they are (128 is silence).
std::vector<std::uint8_t> EncodeWave8(const std::vector<std::uint8_t>& samples, std::uint32_t sampleRate);

}  // namespace artgen
