// Reads back a recorded WAV file for the tests: its bytes, its header fields and its samples.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound/wave_file.h"

namespace sound_test {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

inline std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

struct Recording {
  std::string error;  // empty when the file is a valid recording in the output format
  std::vector<std::int16_t> samples;
};

// The file must be a canonical 44-byte-header WAV of 16-bit mono at 22050 Hz whose sizes match the
// file exactly, which is what the recorder promises after every write.
inline Recording ReadRecording(const std::string& path) {
  Recording r;
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  if (bytes.size() < 44) return {"shorter than a header", {}};
  if (U32At(bytes, 4) != bytes.size() - 8) return {"RIFF size does not match the file", {}};
  if (U32At(bytes, 40) != bytes.size() - 44) return {"data size does not match the file", {}};
  const sys::Result<sound::WaveSound> parsed = sound::ParseWave(bytes);
  if (!parsed) return {parsed.Reason(), {}};
  const sound::WaveSound& wave = *parsed;
  if (wave.format.channels != 1 || wave.format.bitsPerSample != 16 || wave.format.samplesPerSec != 22050 ||
      wave.format.avgBytesPerSec != 44100)
    return {"not 16-bit mono at 22050 Hz", {}};
  if (wave.samples.data() != bytes.data() + 44) return {"data does not follow the 44-byte header", {}};
  for (std::size_t i = 0; i + 1 < wave.samples.size(); i += 2)
    r.samples.push_back(static_cast<std::int16_t>(wave.samples[i] | wave.samples[i + 1] << 8));
  return r;
}

}  // namespace sound_test
