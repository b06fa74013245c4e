// Reading a WAVE file held in memory: its PCM format and its samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/sound/pcm_format.h"
#include "platform/sys/byte_reader.h"
#include "platform/sys/result.h"

namespace sound {

struct WaveSound {
  PcmWaveFormat format;
  std::span<const std::uint8_t> samples;  // whole frames only, inside the file's bytes
};

// The 16 bytes of format fields of a "fmt " chunk, read from offset on.
PcmWaveFormat ReadFormatFields(const sys::ByteReader& reader, std::size_t offset);

// Walks the RIFF chunks for "fmt " and "data", in either order, skipping any others: the sound
// when the file holds playable PCM (see CheckPlayable), else the reason. A data chunk cut short
// by the end of the file keeps the samples that are there, as a recording whose writer stopped
// early should; any other chunk that runs past the end makes the file malformed.
sys::Result<WaveSound> ParseWave(std::span<const std::uint8_t> file);

}  // namespace sound
