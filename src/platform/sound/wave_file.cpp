#include "platform/sound/wave_file.h"

#include "platform/sound/byte_reader.h"

namespace sound {
namespace {

// The fields of "fmt " that PCM needs; longer chunks carry extensions that are ignored.
constexpr std::uint32_t MIN_FORMAT_CHUNK_BYTES = 16;

std::string ReadFormat(std::span<const std::uint8_t> chunk, PcmWaveFormat& format) {
  if (chunk.size() < MIN_FORMAT_CHUNK_BYTES) return "fmt chunk too short";
  ByteReader reader(chunk);
  reader.ReadU16(format.formatTag);
  reader.ReadU16(format.channels);
  reader.ReadU32(format.samplesPerSec);
  reader.ReadU32(format.avgBytesPerSec);
  reader.ReadU16(format.blockAlign);
  reader.ReadU16(format.bitsPerSample);
  return CheckPlayable(format);
}

}  // namespace

std::string ParseWave(std::span<const std::uint8_t> file, WaveSound& sound) {
  ByteReader reader(file);
  std::uint32_t riff = 0, riffSize = 0, wave = 0;
  if (!reader.ReadU32(riff) || riff != FourCc("RIFF") || !reader.ReadU32(riffSize) || !reader.ReadU32(wave) ||
      wave != FourCc("WAVE"))
    return "not a RIFF WAVE file";
  // riffSize is not checked: writers often get it wrong, and the chunks themselves say enough.

  bool haveFormat = false;
  bool haveData = false;
  PcmWaveFormat format;
  std::span<const std::uint8_t> data;
  while (!haveFormat || !haveData) {
    std::uint32_t id = 0, size = 0;
    if (!reader.ReadU32(id) || !reader.ReadU32(size)) return haveFormat ? "no data chunk" : "no fmt chunk";
    std::span<const std::uint8_t> body;
    if (id == FourCc("data")) {
      body = reader.TakeUpTo(size);
    } else if (!reader.Take(size, body)) {
      return "a chunk runs past the end of the file";
    }
    if (id == FourCc("fmt ") && !haveFormat) {
      if (std::string reason = ReadFormat(body, format); !reason.empty()) return reason;
      haveFormat = true;
    } else if (id == FourCc("data") && !haveData) {
      data = body;
      haveData = true;
    }
    // Chunks start on even offsets; the pad byte after an odd-sized one may be missing at the end.
    if (size % 2 != 0) reader.Skip(1);
  }

  sound.format = format;
  sound.samples = data.first(data.size() / format.blockAlign * format.blockAlign);
  return {};
}

}  // namespace sound
