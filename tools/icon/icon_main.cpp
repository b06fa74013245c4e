// kq3-icon: the desktop icon made from the program's own art. Puts one of its bitmaps (src/res/art)
// in the middle of a square PNG of the size icon themes expect, the border filled with the
// picture's own corner colour, so the icon is the picture the main menu shows.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib_decoder.h"
#include "platform/png/png_file.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int Fail(const std::string& line, int code) {
  std::fprintf(stderr, "kq3-icon: %s\n", line.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: kq3-icon PICTURE.bmp ICON.png SIDE", EXIT_USAGE);
  const int side = std::atoi(argv[3]);
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  gdi::PixelBuffer picture;
  if (!in.is_open() || gdi::DecodeDib(file, picture) != gdi::DibStatus::Ok)
    return Fail(std::string(argv[1]) + ": not a bitmap this program reads", EXIT_FAILED);
  if (side < picture.width || side < picture.height)
    return Fail("the side must be at least the picture's " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height), EXIT_USAGE);

  png::RgbImage icon;
  icon.width = side;
  icon.height = side;
  icon.rgb.resize(static_cast<std::size_t>(side) * side * gdi::BYTES_PER_PIXEL);
  for (std::size_t i = 0; i < icon.rgb.size(); ++i) icon.rgb[i] = picture.bytes[i % gdi::BYTES_PER_PIXEL];
  const int left = (side - picture.width) / 2;
  const int top = (side - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y) {
    const auto row = picture.bytes.begin() + static_cast<std::ptrdiff_t>(y) * picture.Stride();
    std::copy(row, row + picture.Stride(),
              icon.rgb.begin() + (static_cast<std::ptrdiff_t>(top + y) * side + left) * gdi::BYTES_PER_PIXEL);
  }
  if (const std::string error = png::WritePng(argv[2], icon); !error.empty()) return Fail(error, EXIT_FAILED);
  return 0;
}
