/*
 * Turns the start of a click file into an output format and a signed waveform. The bytes are
 * fetched in one read, then a single reader walks them in file order, header fields before
 * samples. The caller's struct is written only after every check has passed.
 */
#include "audio/click_wave_file.h"

#include <optional>
#include <string>

#include "platform/sound/byte_reader.h"
#include "platform/sys/regular_file.h"

namespace audio {
namespace {

// The canonical header: "RIFF" size "WAVE", "fmt " size, the format fields, "data" size.
constexpr std::size_t FORMAT_FIELDS_OFFSET = 20;
constexpr std::size_t FORMAT_FIELDS_BYTES = 16;
constexpr std::size_t DATA_OFFSET = 44;
constexpr std::size_t BYTES_NEEDED = DATA_OFFSET + CLICK_SHAPE_SAMPLES;
constexpr std::uint16_t CLICK_BITS_PER_SAMPLE = 8;
constexpr std::uint16_t CLICK_CHANNELS = 1;

// Each read moves the reader on, so the fields must stay in file order. The last skip is 44 - 20 -
// 16 = 8 bytes, the "data" tag and its size, which leaves the reader at the first sample.
bool ReadFormat(sound::ByteReader& reader, sound::PcmWaveFormat& format) {
  return reader.Skip(FORMAT_FIELDS_OFFSET) && reader.ReadU16(format.formatTag) && reader.ReadU16(format.channels) &&
         reader.ReadU32(format.samplesPerSec) && reader.ReadU32(format.avgBytesPerSec) &&
         reader.ReadU16(format.blockAlign) && reader.ReadU16(format.bitsPerSample) &&
         reader.Skip(DATA_OFFSET - FORMAT_FIELDS_OFFSET - FORMAT_FIELDS_BYTES);
}

}  // namespace

ClickFileStatus ReadClickWaveFile(const std::filesystem::path& path, ClickWaveFile& clickFile) {
  // Only the bytes the generator uses are read; a short file merely ends.
  const std::optional<std::string> bytes = sys::ReadRegularFile(path, BYTES_NEEDED);
  if (!bytes) return ClickFileStatus::CannotOpen;

  sound::ByteReader reader(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  sound::PcmWaveFormat format;
  std::span<const std::uint8_t> data;
  if (!ReadFormat(reader, format) || !reader.Take(CLICK_SHAPE_SAMPLES, data)) return ClickFileStatus::TooShort;
  if (format.formatTag != sound::WAVE_FORMAT_PCM || format.channels != CLICK_CHANNELS ||
      format.bitsPerSample != CLICK_BITS_PER_SAMPLE)
    return ClickFileStatus::NotEightBitMonoPcm;

  clickFile.format = format;
  // Byte 0 becomes -128, 128 becomes 0 and 255 becomes 127, so every difference fits a signed
  // byte.
  for (std::size_t k = 0; k < CLICK_SHAPE_SAMPLES; ++k)
    clickFile.shape[k] = static_cast<std::int8_t>(data[k] - PCM8_SILENCE);
  return ClickFileStatus::Ok;
}

}  // namespace audio
