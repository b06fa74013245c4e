// kq3-artgen OUTPUT_FOLDER: draws every picture and synthesises every sound of the program into
// OUTPUT_FOLDER/art and OUTPUT_FOLDER/sounds (the resource folder src/res). The output depends on
// nothing but this program and the drawing layer's fonts, so running it again gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "artgen/art.h"
#include "artgen/bmp_writer.h"
#include "artgen/sounds.h"
#include "artgen/wav_writer.h"

namespace {

// One row of the picture table. The width and height are what main checks the finished drawing
// against, not input to draw, and bitsPerPixel goes to EncodeBmp, which accepts only 4, 8 or 24.
struct PictureFile {
  const char* name;
  int width;
  int height;
  int bitsPerPixel;
  std::function<artgen::Picture()> draw;
};

// The depth also limits the colours: a 4-bit picture may use 16 and an 8-bit one 256, blended edge
// shades included, or EncodeBmp refuses it. The 24-bit entries have no such limit.
const PictureFile kPictures[] = {
    {"toolbar.bmp", 154, 16, 4, artgen::DrawToolBarStrip},
    {"splash.bmp", 240, 320, 24, artgen::DrawSplash},
    {"menu_utilization.bmp", 125, 125, 8, artgen::DrawMenuUtilization},
    {"menu_spectrum.bmp", 125, 125, 8, artgen::DrawMenuSpectrum},
    {"menu_usage.bmp", 125, 125, 8, artgen::DrawMenuUsage},
    {"menu_ap_list.bmp", 125, 125, 8, artgen::DrawMenuApList},
    {"menu_security.bmp", 125, 125, 24, artgen::DrawMenuSecurity},
    {"graticule.bmp", 240, 180, 8, artgen::DrawGraticule},
    {"delay_spread.bmp", 240, 215, 8, artgen::DrawDelaySpreadBackground},
    {"multipath.bmp", 240, 215, 8, artgen::DrawMultipathBackground},
    {"heart_red.bmp", 25, 25, 8, artgen::DrawRedHeart},
    {"heart_white.bmp", 25, 25, 8, artgen::DrawWhiteHeart},
    {"logclear_up.bmp", 117, 31, 8, artgen::DrawLogClearUp},
    {"logclear_down.bmp", 117, 31, 8, artgen::DrawLogClearDown},
};

struct SoundFile {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
};

// Each lambda pairs a synthesised sound with the encoder and rate of its file, so main only has to
// write the bytes it gets back.
const SoundFile kSounds[] = {
    {"ping.wav", [] { return artgen::EncodeWave16(artgen::Ping(), artgen::SOUND_RATE); }},
    {"buzz.wav", [] { return artgen::EncodeWave16(artgen::Buzz(), artgen::SOUND_RATE); }},
    {"camera.wav", [] { return artgen::EncodeWave16(artgen::Camera(), artgen::SOUND_RATE); }},
    {"redalert.wav", [] { return artgen::EncodeWave16(artgen::RedAlert(), artgen::SOUND_RATE); }},
    {"spike.wav", [] { return artgen::EncodeWave8(artgen::Spike(), artgen::CLICK_FILE_RATE); }},
};

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test matters: the last buffered bytes reach the disk only here, so a full
  // disk may not show until now. A failed open leaves the stream in a failed state too, so one
  // check covers open, write and close.
  out.close();
  if (out) return true;
  std::fprintf(stderr, "kq3-artgen: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kq3-artgen OUTPUT_FOLDER   (the resource folder, src/res)\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code error;
  // The error_code overloads keep a failure from throwing. The code is not read here; a folder
  // that could not be made shows up when WriteFile fails to open a file in it.
  std::filesystem::create_directories(root / "art", error);
  std::filesystem::create_directories(root / "sounds", error);

  bool ok = true;
  for (const PictureFile& file : kPictures) {
    const artgen::Picture picture = file.draw();
    // A wrong size is reported and the picture skipped, but the loop goes on, so one run lists
    // every picture that fails.
    if (picture.Width() != file.width || picture.Height() != file.height) {
      std::fprintf(stderr, "kq3-artgen: %s came out %d x %d\n", file.name, picture.Width(), picture.Height());
      ok = false;
      continue;
    }
    std::vector<std::uint8_t> bytes;
    if (const std::string why = artgen::EncodeBmp(picture.Bitmap(), file.bitsPerPixel, bytes); !why.empty()) {
      std::fprintf(stderr, "kq3-artgen: %s: %s\n", file.name, why.c_str());
      ok = false;
      continue;
    }
    // WriteFile stands left of && so that it still runs after an earlier failure; the other way
    // round, a false ok would skip the write.
    ok = WriteFile(root / "art" / file.name, bytes) && ok;
  }
  for (const SoundFile& file : kSounds) ok = WriteFile(root / "sounds" / file.name, file.make()) && ok;
  return ok ? 0 : 1;
}
