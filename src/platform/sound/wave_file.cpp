#include "platform/sound/wave_file.h"

#include "platform/sys/byte_reader.h"

namespace sound {
namespace {

// The fields of "fmt " that PCM needs; longer chunks carry extensions that are ignored.
constexpr std::uint32_t MIN_FORMAT_CHUNK_BYTES = 16;
constexpr std::size_t RIFF_HEADER_BYTES = 12;  // "RIFF", its size, "WAVE"
constexpr std::size_t CHUNK_HEADER_BYTES = 8;  // the chunk's identifier and its size

// A RIFF chunk identifier as a little-endian read gives it: the four characters, first in the low byte.
constexpr std::uint32_t FourCc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

sys::Result<PcmWaveFormat> ReadFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < MIN_FORMAT_CHUNK_BYTES) return sys::Failure("fmt chunk too short");
  const PcmWaveFormat format = ReadFormatFields(sys::ByteReader(chunk), 0);
  if (const sys::Status playable = CheckPlayable(format); !playable) return sys::Failure(playable.Reason());
  return format;
}

}  // namespace

PcmWaveFormat ReadFormatFields(const sys::ByteReader& reader, std::size_t offset) {
  PcmWaveFormat format;
  format.formatTag = reader.U16Le(offset);
  format.channels = reader.U16Le(offset + 2);
  format.samplesPerSec = reader.U32Le(offset + 4);
  format.avgBytesPerSec = reader.U32Le(offset + 8);
  format.blockAlign = reader.U16Le(offset + 12);
  format.bitsPerSample = reader.U16Le(offset + 14);
  return format;
}

sys::Result<WaveSound> ParseWave(std::span<const std::uint8_t> file) {
  const sys::ByteReader reader(file);
  if (!reader.Covers(0, RIFF_HEADER_BYTES) || reader.U32Le(0) != FourCc("RIFF") || reader.U32Le(8) != FourCc("WAVE"))
    return sys::Failure("not a RIFF WAVE file");
  // The RIFF size is not checked: writers often get it wrong, and the chunks themselves say enough.

  bool haveFormat = false;
  bool haveData = false;
  PcmWaveFormat format;
  std::span<const std::uint8_t> data;
  std::size_t at = RIFF_HEADER_BYTES;
  while (!haveFormat || !haveData) {
    if (!reader.Covers(at, CHUNK_HEADER_BYTES)) return sys::Failure(haveFormat ? "no data chunk" : "no fmt chunk");
    const std::uint32_t id = reader.U32Le(at);
    const std::uint32_t size = reader.U32Le(at + 4);
    at += CHUNK_HEADER_BYTES;
    if (id != FourCc("data") && !reader.Covers(at, size))
      return sys::Failure("a chunk runs past the end of the file");
    // A data chunk cut short keeps what is there.
    const std::span<const std::uint8_t> body = reader.Span(at, size);
    at += body.size();
    if (id == FourCc("fmt ") && !haveFormat) {
      const sys::Result<PcmWaveFormat> read = ReadFormat(body);
      if (!read) return sys::Failure(read.Reason());
      format = *read;
      haveFormat = true;
    } else if (id == FourCc("data") && !haveData) {
      data = body;
      haveData = true;
    }
    // Chunks start on even offsets; the pad byte after an odd-sized one may be missing at the end.
    if (size % 2 != 0 && reader.Covers(at, 1)) ++at;
  }

  return WaveSound{format, data.first(data.size() / format.blockAlign * format.blockAlign)};
}

}  // namespace sound
