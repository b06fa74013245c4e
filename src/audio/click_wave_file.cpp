/*
 * Turns the start of a click file into a signed waveform and its format in one pass: a bounded
 * read, a length check, a format check, and only then the writes to the caller's structure.
 */
#include "audio/click_wave_file.h"

#include <optional>
#include <string>

#include "platform/sound/wave_file.h"
#include "platform/sys/byte_reader.h"
#include "platform/sys/regular_file.h"

namespace audio {
namespace {

// The canonical header: "RIFF" size "WAVE", "fmt " size, the format fields, "data" size.
constexpr std::size_t FORMAT_FIELDS_OFFSET = 20;
constexpr std::size_t DATA_OFFSET = 44;
constexpr std::size_t BYTES_NEEDED = DATA_OFFSET + CLICK_SHAPE_SAMPLES;
constexpr std::uint16_t CLICK_BITS_PER_SAMPLE = 8;
constexpr std::uint16_t CLICK_CHANNELS = 1;

}  // namespace

ClickFileStatus ReadClickWaveFile(const std::filesystem::path& path, ClickWaveFile& clickFile) {
  // Only the bytes the generator uses are read; a short file merely ends.
  const std::optional<std::string> bytes = sys::ReadRegularFile(path, BYTES_NEEDED);
  if (!bytes) return ClickFileStatus::CannotOpen;

  const sys::ByteReader reader(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  // Must precede the reads below: with 44 + 256 bytes present, the format fields at offset 20 are
  // in range too. A short file of another format therefore counts as TooShort.
  if (!reader.Covers(DATA_OFFSET, CLICK_SHAPE_SAMPLES)) return ClickFileStatus::TooShort;
  const sound::PcmWaveFormat format = sound::ReadFormatFields(reader, FORMAT_FIELDS_OFFSET);
  const std::span<const std::uint8_t> data = reader.Span(DATA_OFFSET, CLICK_SHAPE_SAMPLES);
  if (format.formatTag != sound::WAVE_FORMAT_PCM || format.channels != CLICK_CHANNELS ||
      format.bitsPerSample != CLICK_BITS_PER_SAMPLE)
    return ClickFileStatus::NotEightBitMonoPcm;

  clickFile.format = format;
  // The subtraction is done in int, so nothing wraps: byte 0 gives -128, 128 gives 0 and 255 gives
  // 127, exactly the int8_t range.
  for (std::size_t k = 0; k < CLICK_SHAPE_SAMPLES; ++k)
    clickFile.shape[k] = static_cast<std::int8_t>(data[k] - PCM8_SILENCE);
  return ClickFileStatus::Ok;
}

}  // namespace audio
