/*
 * Checks the fields of a sound format one after another and gives the reason for the first that
 * rules out playback.
 */
#include "platform/sound/pcm_format.h"

namespace sound {

sys::Status CheckPlayable(const PcmWaveFormat& format) {
  if (format.formatTag != WAVE_FORMAT_PCM)
    return sys::Failure("not PCM (format tag " + std::to_string(format.formatTag) + ")");
  if (format.channels != 1 && format.channels != 2)
    return sys::Failure(std::to_string(format.channels) + " channels (mono or stereo only)");
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
    return sys::Failure(std::to_string(format.bitsPerSample) + " bits per sample (8 or 16 only)");
  if (format.samplesPerSec < MIN_SAMPLE_RATE || format.samplesPerSec > MAX_SAMPLE_RATE)
    return sys::Failure("sample rate " + std::to_string(format.samplesPerSec) + " Hz out of range");
  // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per frame. Channels and bits have passed the checks
  // above, so the division is exact.
  if (format.blockAlign != format.channels * format.bitsPerSample / 8)
    return sys::Failure("block alignment " + std::to_string(format.blockAlign) +
                        " does not match the channels and bits");
  return {};
}

}  // namespace sound
