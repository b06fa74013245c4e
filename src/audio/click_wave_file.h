// The click file "\windows\spike.wav": where the click's waveform and the output format come from.
//
// The file must start with the canonical 44-byte header of a PCM WAVE file; the format fields are
// taken at their fixed offsets and no chunk is searched for, so a file written with extra chunks
// before its data is not a click file. The generator plays one byte per sample, so only 8-bit mono
// PCM will do, and the click needs 256 samples: a file with fewer bytes after the header, or in any
// other format, is refused rather than played as noise or read past its end. Only those first
// 300 bytes of a regular file are read: a FIFO or device in the file's place, which would hold the
// click thread (and with it the program's end) or never end, cannot be opened.
#pragma once

#include <filesystem>

#include "audio/click_shape.h"
#include "platform/sound/pcm_format.h"

namespace audio {

// The click file's path under the device's root folder.
inline constexpr char CLICK_FILE_DEVICE_PATH[] = "\\windows\\spike.wav";

enum class ClickFileStatus {
  Ok,
  CannotOpen,          // missing, unreadable, not a regular file, or no root folder to look in
  TooShort,            // fewer than 44 + 256 bytes
  NotEightBitMonoPcm,  // another format tag, channel count or sample size
};

struct ClickWaveFile {
  sound::PcmWaveFormat format;  // as the header says; the device judges the rate and alignment
  ClickShape shape{};
};

// Reads the file at path (a host path) into clickFile; anything but Ok leaves it unchanged.
ClickFileStatus ReadClickWaveFile(const std::filesystem::path& path, ClickWaveFile& clickFile);

}  // namespace audio
