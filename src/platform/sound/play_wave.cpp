/*
 * Parses a WAVE file, converts its samples to the output format and hands them to the engine's
 * mixer as the voice.
 */
#include "platform/sound/play_wave.h"

#include "platform/sound/playback_engine.h"
#include "platform/sound/sample_conversion.h"
#include "platform/sound/wave_file.h"

namespace sound {

bool PlayWave(std::span<const std::uint8_t> wavFile) {
  const sys::Result<WaveSound> wave = ParseWave(wavFile);
  if (!wave) return false;
  PlaybackEngine::Instance().GetMixer().PlayVoice(ConvertToOutput(wave->format, wave->samples));
  return true;
}

}  // namespace sound
