// Golden pictures: a screen drawn into the off-screen framebuffer is compared, pixel for pixel,
// with a PNG kept in the source tree. On a difference the drawn picture (NAME_err.png) and a
// difference image (NAME_diff.png: the reference dimmed, differing pixels red) are written into an
// output folder of the build, and the failure names the first differing pixel and both files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/png/png_file.h"

namespace golden {

// Compare: the reference must match. Update: the drawn picture becomes the reference.
enum class GoldenMode { Compare, Update };

// Update when the environment has KQ3_GOLDEN_UPDATE=1, else Compare.
GoldenMode ModeFromEnvironment();

// Where one golden picture lives: its reference and the folder its failure pictures go to.
struct GoldenFiles {
  std::string name;                    // NAME of NAME.png, NAME_err.png and NAME_diff.png
  std::filesystem::path referenceDir;  // holds NAME.png
  std::filesystem::path outputDir;     // receives NAME_err.png and NAME_diff.png

  std::filesystem::path Reference() const { return referenceDir / (name + ".png"); }
  std::filesystem::path Drawn() const { return outputDir / (name + "_err.png"); }
  std::filesystem::path Difference() const { return outputDir / (name + "_diff.png"); }
};

// The pixels of a bitmap as an image for the PNG writer.
png::RgbImage ToImage(const gdi::Bitmap& bitmap);

gdi::Color PixelAt(const png::RgbImage& image, int x, int y);
void SetPixelAt(png::RgbImage& image, int x, int y, gdi::Color color);

struct PixelDifference {
  int x = 0;
  int y = 0;
  gdi::Color expected;
  gdi::Color actual;
  int count = 0;  // differing pixels in all
};

// The first differing pixel in reading order (rows top-down), or nothing when the images are
// equal. Both images must have the same size.
std::optional<PixelDifference> FirstDifference(const png::RgbImage& expected, const png::RgbImage& actual);

// The reference at a third of its brightness, with every pixel that differs from the drawn
// picture in pure red. Both images must have the same size.
png::RgbImage DifferenceImage(const png::RgbImage& expected, const png::RgbImage& actual);

// Compares (or, in Update mode, stores) one golden picture. A failure says why in one message:
// a missing or unreadable reference, a size that differs, or the first differing pixel with its
// expected and actual colour; for the last two the drawn and difference pictures are written and
// their paths named.
::testing::AssertionResult MatchesReference(const png::RgbImage& drawn, const GoldenFiles& files, GoldenMode mode);

}  // namespace golden
