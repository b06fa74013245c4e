/*
 * Walks the output samples and, for each, picks an input frame by its position in time, widens it
 * to 16 bits and averages its channels.
 */
#include "platform/sound/sample_conversion.h"

#include "platform/sound/output_format.h"

namespace sound {
namespace {

// 128 is silence in unsigned 8-bit PCM; a step of one there is 256 in 16 bits.
constexpr int SILENCE_8_BIT = 128;
constexpr int WIDEN_8_TO_16 = 256;

int SampleAt(const PcmWaveFormat& format, std::span<const std::uint8_t> pcm, std::size_t frame, int channel) {
  // 16-bit stereo, frame 3, channel 1: 3 * 4 + 1 * 16 / 8 = byte 14.
  const std::size_t at = frame * format.blockAlign + static_cast<std::size_t>(channel) * format.bitsPerSample / 8;
  if (format.bitsPerSample == 8) return (pcm[at] - SILENCE_8_BIT) * WIDEN_8_TO_16;
  return static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8);
}

std::int16_t MonoAt(const PcmWaveFormat& format, std::span<const std::uint8_t> pcm, std::size_t frame) {
  if (format.channels == 1) return static_cast<std::int16_t>(SampleAt(format, pcm, frame, 0));
  // The sum is an int, so two full-scale channels do not overflow before the halving.
  return static_cast<std::int16_t>((SampleAt(format, pcm, frame, 0) + SampleAt(format, pcm, frame, 1)) / 2);
}

}  // namespace

std::vector<std::int16_t> ConvertToOutput(const PcmWaveFormat& format, std::span<const std::uint8_t> pcm) {
  const std::uint64_t inputFrames = pcm.size() / format.blockAlign;
  // Rounded down, which keeps the lookup below inside the input: 100 frames at 8000 Hz give 275
  // samples, and the last, n = 274, reads frame 99.
  const std::uint64_t outputFrames = inputFrames * OUTPUT_SAMPLE_RATE / format.samplesPerSec;
  std::vector<std::int16_t> out(outputFrames);
  for (std::uint64_t n = 0; n < outputFrames; ++n)
    out[n] = MonoAt(format, pcm, n * format.samplesPerSec / OUTPUT_SAMPLE_RATE);
  return out;
}

}  // namespace sound
