// Writes and reads 24-bit RGB images as PNG files (screenshots, golden images, plots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top-down
};

// Writes the image; the file appears whole or not at all (written to a new file of its own beside
// it, then renamed). A regular file at the path is replaced; anything else there (a device, a
// FIFO, a socket, a folder) is refused before anything is written. Returns an empty string on
// success, else a one-line reason.
std::string WritePng(const std::string& path, const RgbImage& image);

// Reads an 8-bit RGB or RGBA PNG (alpha dropped). Returns an empty string on success.
std::string ReadPng(const std::string& path, RgbImage& image);

}  // namespace png
