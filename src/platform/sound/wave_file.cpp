#include "platform/sound/wave_file.h"

#include "platform/sound/byte_reader.h"

namespace sound {
namespace {

// The fields of "fmt " that PCM needs; longer chunks carry extensions that are ignored.
constexpr std::uint32_t MIN_FORMAT_CHUNK_BYTES = 16;

sys::Result<PcmWaveFormat> ReadFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < MIN_FORMAT_CHUNK_BYTES) return sys::Failure("fmt chunk too short");
  PcmWaveFormat format;
  ByteReader reader(chunk);
  reader.ReadU16(format.formatTag);
  reader.ReadU16(format.channels);
  reader.ReadU32(format.samplesPerSec);
  reader.ReadU32(format.avgBytesPerSec);
  reader.ReadU16(format.blockAlign);
  reader.ReadU16(format.bitsPerSample);
  if (const sys::Status playable = CheckPlayable(format); !playable) return sys::Failure(playable.Reason());
  return format;
}

}  // namespace

sys::Result<WaveSound> ParseWave(std::span<const std::uint8_t> file) {
  ByteReader reader(file);
  std::uint32_t riff = 0, riffSize = 0, wave = 0;
  if (!reader.ReadU32(riff) || riff != FourCc("RIFF") || !reader.ReadU32(riffSize) || !reader.ReadU32(wave) ||
      wave != FourCc("WAVE"))
    return sys::Failure("not a RIFF WAVE file");
  // riffSize is not checked: writers often get it wrong, and the chunks themselves say enough.

  bool haveFormat = false;
  bool haveData = false;
  PcmWaveFormat format;
  std::span<const std::uint8_t> data;
  while (!haveFormat || !haveData) {
    std::uint32_t id = 0, size = 0;
    if (!reader.ReadU32(id) || !reader.ReadU32(size))
      return sys::Failure(haveFormat ? "no data chunk" : "no fmt chunk");
    std::span<const std::uint8_t> body;
    if (id == FourCc("data")) {
      body = reader.TakeUpTo(size);
    } else if (!reader.Take(size, body)) {
      return sys::Failure("a chunk runs past the end of the file");
    }
    if (id == FourCc("fmt ") && !haveFormat) {
      sys::Result<PcmWaveFormat> read = ReadFormat(body);
      if (!read) return sys::Failure(read.Reason());
      format = *read;
      haveFormat = true;
    } else if (id == FourCc("data") && !haveData) {
      data = body;
      haveData = true;
    }
    // Chunks start on even offsets; the pad byte after an odd-sized one may be missing at the end.
    if (size % 2 != 0) reader.Skip(1);
  }

  return WaveSound{format, data.first(data.size() / format.blockAlign * format.blockAlign)};
}

}  // namespace sound
