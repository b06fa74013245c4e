// Arbitrary bytes as the click file: it is read as an 8-bit mono click or refused, never read
// past its end, and a refused file leaves the click that was there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "audio/click_wave_file.h"

namespace {

constexpr std::int8_t kMarker = 0x5A;

const std::filesystem::path& ScratchFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kq3-click-fuzz-" + std::to_string(getpid()) + ".wav");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  audio::ClickWaveFile click;
  click.shape.fill(kMarker);
  const audio::ClickFileStatus status = audio::ReadClickWaveFile(ScratchFile(), click);
  // Removed at once: a fuzz run may end without running the destructors of statics.
  std::error_code ignored;
  std::filesystem::remove(ScratchFile(), ignored);
  if (status != audio::ClickFileStatus::Ok) {
    for (const std::int8_t sample : click.shape) {
      if (sample != kMarker) {
        std::fprintf(stderr, "a refused click file changed the click\n");
        std::abort();
      }
    }
  }
  return 0;
}
