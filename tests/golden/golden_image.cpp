/*
 * Turns a drawn bitmap into packed RGB bytes and holds it against a reference PNG, giving the
 * outcome as a gtest assertion result. MatchesReference leads: in Update mode it stores the
 * picture and is done; in Compare mode it reads the reference, compares the sizes and only then
 * the pixels. Pixel access goes through one offset formula, three bytes to a pixel and rows
 * without padding. The failure pictures on disk outlive a run, so a mismatch writes them and a
 * match or an update removes them.
 */
#include "golden_image.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <system_error>

namespace golden {
namespace {

constexpr gdi::Color kDifferent = gdi::Rgb(255, 0, 0);

// Widened before multiplying so that a large picture does not overflow int. No bounds are checked:
// an x equal to the width lands on the next row. In a picture 240 wide, (5, 2) gives (480 + 5) * 3
// = 1455.
std::size_t Offset(const png::RgbImage& image, int x, int y) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
}

std::string Describe(gdi::Color c) {
  return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string SizeOf(const png::RgbImage& image) {
  return std::to_string(image.width) + " x " + std::to_string(image.height);
}

// Failure pictures of an earlier run would tell a reader something that is no longer true.
void RemoveFailurePictures(const GoldenFiles& files) {
  // The error_code overloads do not throw, and a file that is not there is no error.
  std::error_code ignored;
  std::filesystem::remove(files.Drawn(), ignored);
  std::filesystem::remove(files.Difference(), ignored);
}

// Writes one failure picture; the reason it could not be written, if any, joins the message.
void WritePicture(const std::filesystem::path& path, const png::RgbImage& image, std::ostream& message) {
  // An empty string means success. A failed write only adds to the message, so the mismatch itself
  // is still reported.
  const std::string error = png::WritePng(path.string(), image);
  if (error.empty()) {
    message << "\n  wrote " << path.string();
  } else {
    message << "\n  could not write " << path.string() << ": " << error;
  }
}

}  // namespace

GoldenMode ModeFromEnvironment() {
  const char* value = std::getenv("KQ3_GOLDEN_UPDATE");
  // The null test must come first, since strcmp may not be given a null pointer.
  return value != nullptr && std::strcmp(value, "1") == 0 ? GoldenMode::Update : GoldenMode::Compare;
}

png::RgbImage ToImage(const gdi::Bitmap& bitmap) {
  png::RgbImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const gdi::Color c = bitmap.GetPixel(x, y);
      image.rgb.push_back(c.r);
      image.rgb.push_back(c.g);
      image.rgb.push_back(c.b);
    }
  }
  return image;
}

gdi::Color PixelAt(const png::RgbImage& image, int x, int y) {
  const std::size_t at = Offset(image, x, y);
  return gdi::Rgb(image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]);
}

void SetPixelAt(png::RgbImage& image, int x, int y, gdi::Color color) {
  const std::size_t at = Offset(image, x, y);
  image.rgb[at] = color.r;
  image.rgb[at + 1] = color.g;
  image.rgb[at + 2] = color.b;
}

// Rows form the outer loop, which makes the first hit the topmost one and, within its row, the
// leftmost. The bounds come from `expected` alone, so a smaller `actual` would be read past its
// end.
std::optional<PixelDifference> FirstDifference(const png::RgbImage& expected, const png::RgbImage& actual) {
  std::optional<PixelDifference> first;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const gdi::Color e = PixelAt(expected, x, y);
      const gdi::Color a = PixelAt(actual, x, y);
      if (e == a) continue;
      // The count starts at 0 because the next line also counts this first pixel.
      if (!first) first = PixelDifference{x, y, e, a, 0};
      ++first->count;
    }
  }
  return first;
}

png::RgbImage DifferenceImage(const png::RgbImage& expected, const png::RgbImage& actual) {
  png::RgbImage image = expected;
  // No dimmed channel exceeds 85 (255 / 3), so the full red of a differing pixel cannot be
  // confused with the dimmed picture.
  for (std::uint8_t& channel : image.rgb) channel = static_cast<std::uint8_t>(channel / 3);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      // Compares the originals, not the dimmed copy, which would differ nearly everywhere.
      if (PixelAt(expected, x, y) != PixelAt(actual, x, y)) SetPixelAt(image, x, y, kDifferent);
    }
  }
  return image;
}

::testing::AssertionResult MatchesReference(const png::RgbImage& drawn, const GoldenFiles& files, GoldenMode mode) {
  // Handled before any reading, so a reference that does not exist yet is no failure here.
  if (mode == GoldenMode::Update) {
    std::error_code error;
    std::filesystem::create_directories(files.referenceDir, error);
    const std::string written = png::WritePng(files.Reference().string(), drawn);
    if (!written.empty()) return ::testing::AssertionFailure() << files.name << ": " << written;
    RemoveFailurePictures(files);
    std::cout << "[ golden   ] " << files.name << ": wrote the reference " << files.Reference().string() << "\n";
    return ::testing::AssertionSuccess();
  }

  png::RgbImage reference;
  // Returns before any failure picture is written or removed.
  if (const std::string error = png::ReadPng(files.Reference().string(), reference); !error.empty()) {
    return ::testing::AssertionFailure() << files.name << ": no reference picture (" << error
                                         << "); make it with KQ3_GOLDEN_UPDATE=1 and look at it before committing";
  }

  std::ostringstream message;
  // Stays empty when the sizes differ; the difference picture below is then left out, as it needs
  // two pictures of one size.
  std::optional<PixelDifference> difference;
  if (reference.width != drawn.width || reference.height != drawn.height) {
    message << files.name << ": the drawn picture is " << SizeOf(drawn) << ", the reference " << SizeOf(reference);
  } else {
    difference = FirstDifference(reference, drawn);
    if (!difference) {
      RemoveFailurePictures(files);
      return ::testing::AssertionSuccess();
    }
    message << files.name << ": first differing pixel at (" << difference->x << ", " << difference->y << "): expected "
            << Describe(difference->expected) << ", drawn " << Describe(difference->actual) << "; " << difference->count
            << (difference->count == 1 ? " pixel differs" : " pixels differ");
  }

  std::error_code error;
  std::filesystem::create_directories(files.outputDir, error);
  // Must run before the result is built, because it adds the path or the write error to the
  // message.
  WritePicture(files.Drawn(), drawn, message);
  if (difference) WritePicture(files.Difference(), DifferenceImage(reference, drawn), message);
  message << "\n  reference " << files.Reference().string();
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace golden
