// The comparison behind the golden pictures: a real screen's picture is stored as the reference
// in a scratch folder, then compared with copies in which single pixels were changed. Every change
// must fail with its first pixel named and leave the drawn and difference pictures behind. And
// every reference of the tree, with one of its pixels moved by one, fails in the same way.
#include "golden_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "golden_scenarios.h"
#include "golden_scene.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace golden {
namespace {

// Must spell a colour exactly as the failure message of MatchesReference does, since the tests
// search that message for this text.
std::string Describe(gdi::Color c) {
  return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// No channel value equals its own inverse, because 255 is odd (127 becomes 128), so an inverted
// pixel is sure to differ from the original.
gdi::Color Inverted(gdi::Color c) {
  return gdi::Rgb(static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
                  static_cast<std::uint8_t>(255 - c.b));
}

// ReadPng reports success with an empty string. A failed read is recorded without ending the test,
// so the caller goes on with whatever the image then holds.
png::RgbImage Read(const std::filesystem::path& path) {
  png::RgbImage image;
  EXPECT_EQ(png::ReadPng(path.string(), image), "") << path;
  return image;
}

// Only makes up a path and creates nothing. The process id and a random number keep test processes
// that run at the same time out of each other's folders.
std::filesystem::path ScratchFolder() {
  return std::filesystem::temp_directory_path() /
         ("kq3-golden-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
}

// Draws one screen per test suite and shares it read-only, while every test gets its own scratch
// folder with that screen freshly stored as the reference. A test may therefore overwrite its
// reference or leave failure pictures without affecting the next one.
class GoldenComparison : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Scene scene;
    window::View* main = scene.Show(ui::MAIN_CLASS, ui::SCREEN_MAIN);
    // A fatal failure here leaves only this function; screen_ then stays null and SetUp fails each
    // test instead of letting it dereference the pointer.
    ASSERT_NE(main, nullptr);
    Canvas canvas;
    Scene::Draw(*main, canvas);
    // The pixels are copied out because the scene and its canvas end with this function.
    screen_ = new png::RgbImage(ToImage(canvas.bitmap));
  }
  static void TearDownTestSuite() {
    delete screen_;
    // ChangedPixels inherits this fixture as a suite of its own and draws the screen again, so no
    // stale pointer may remain in between.
    screen_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(screen_, nullptr);
    folder_ = ScratchFolder();
    files_ = GoldenFiles{"screen", folder_ / "reference", folder_ / "output"};
    ASSERT_TRUE(MatchesReference(*screen_, files_, GoldenMode::Update));
  }
  void TearDown() override {
    // The overload with an error code does not throw when the folder cannot be removed, so
    // cleaning up does not turn into a test failure.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static const png::RgbImage& Screen() { return *screen_; }

  std::filesystem::path folder_;
  GoldenFiles files_;

 private:
  static png::RgbImage* screen_;
};

png::RgbImage* GoldenComparison::screen_ = nullptr;

// The expected size is that of the bitmap made in Canvas; a lossless round trip must give back the
// same bytes.
TEST_F(GoldenComparison, TheStoredReferenceReadsBackAsDrawn) {
  const png::RgbImage reference = Read(files_.Reference());
  EXPECT_EQ(reference.width, 240);
  EXPECT_EQ(reference.height, 270);
  EXPECT_EQ(reference.rgb, Screen().rgb);
}

TEST_F(GoldenComparison, TheSamePicturePassesAndLeavesNoFailurePictures) {
  EXPECT_TRUE(MatchesReference(Screen(), files_, GoldenMode::Compare));
  EXPECT_FALSE(std::filesystem::exists(files_.Drawn()));
  EXPECT_FALSE(std::filesystem::exists(files_.Difference()));
}

// One row of the parameterised test. The pixels in `changed` must be distinct, since their number
// is the count expected in the message, and must leave out (60, 200), which the test reads as an
// unchanged pixel.
struct PixelChange {
  const char* name;
  std::vector<gdi::Point> changed;  // each pixel's colour inverted
  gdi::Point first;                 // where the comparison must say it first differs
  friend void PrintTo(const PixelChange& c, std::ostream* out) { *out << c.name; }
};

class ChangedPixels : public GoldenComparison, public ::testing::WithParamInterface<PixelChange> {};

TEST_P(ChangedPixels, FailWithTheFirstPixelAndWriteTheFailurePictures) {
  const PixelChange& change = GetParam();
  png::RgbImage drawn = Screen();
  // Colours come from the shared screen and not from the copy being changed, so the expected
  // colours can be worked out from it later.
  for (const gdi::Point p : change.changed) SetPixelAt(drawn, p.x, p.y, Inverted(PixelAt(Screen(), p.x, p.y)));

  const ::testing::AssertionResult result = MatchesReference(drawn, files_, GoldenMode::Compare);
  ASSERT_FALSE(result);
  const gdi::Color expected = PixelAt(Screen(), change.first.x, change.first.y);
  const std::string firstPixel = "first differing pixel at (" + std::to_string(change.first.x) + ", " +
                                 std::to_string(change.first.y) + "): expected " + Describe(expected) + ", drawn " +
                                 Describe(Inverted(expected));
  const std::string message = result.message();
  EXPECT_NE(message.find(firstPixel), std::string::npos) << message;
  // The message has a singular and a plural form: "1 pixel differs", but "2 pixels differ".
  const std::string count =
      std::to_string(change.changed.size()) + (change.changed.size() == 1 ? " pixel differs" : " pixels differ");
  EXPECT_NE(message.find(count), std::string::npos) << message;
  EXPECT_NE(message.find(files_.Drawn().string()), std::string::npos) << message;
  EXPECT_NE(message.find(files_.Difference().string()), std::string::npos) << message;

  // The drawn picture as it was drawn; the difference picture red exactly where they differ.
  EXPECT_EQ(Read(files_.Drawn()).rgb, drawn.rgb);
  const png::RgbImage difference = Read(files_.Difference());
  // Fatal, because the pixel reads that follow need a picture of the full size.
  ASSERT_EQ(difference.rgb.size(), drawn.rgb.size());
  for (const gdi::Point p : change.changed) EXPECT_EQ(PixelAt(difference, p.x, p.y), gdi::Rgb(255, 0, 0));
  // Stands for the pixels that match: each channel is divided by three as whole numbers, so 200
  // becomes 66.
  const gdi::Color untouched = PixelAt(Screen(), 60, 200);
  EXPECT_EQ(PixelAt(difference, 60, 200),
            gdi::Rgb(static_cast<std::uint8_t>(untouched.r / 3), static_cast<std::uint8_t>(untouched.g / 3),
                     static_cast<std::uint8_t>(untouched.b / 3)));
}

// The corners are the first and last pixels of a 240 x 270 picture. TwoInReadingOrder lists (10,
// 41) first, yet (200, 40) must be named because its row is higher; NeighboursInOneRow does the
// same within a row. Each name becomes part of a test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(GoldenComparison, ChangedPixels,
                         ::testing::Values(PixelChange{"TopLeftCorner", {{0, 0}}, {0, 0}},
                                           PixelChange{"BottomRightCorner", {{239, 269}}, {239, 269}},
                                           PixelChange{"InsideAPicture", {{45, 125}}, {45, 125}},
                                           // Rows are read top-down, each left to right.
                                           PixelChange{"TwoInReadingOrder", {{10, 41}, {200, 40}}, {200, 40}},
                                           PixelChange{"NeighboursInOneRow", {{121, 12}, {120, 12}}, {120, 12}}),
                         [](const ::testing::TestParamInfo<PixelChange>& row) { return std::string(row.param.name); });

// Passing has to clear away the pictures of an earlier failure, or they would look like the result
// of the latest run.
TEST_F(GoldenComparison, AFailureWritesItsPicturesAndALaterPassRemovesThem) {
  png::RgbImage drawn = Screen();
  SetPixelAt(drawn, 5, 5, Inverted(PixelAt(drawn, 5, 5)));
  EXPECT_FALSE(MatchesReference(drawn, files_, GoldenMode::Compare));
  EXPECT_TRUE(std::filesystem::exists(files_.Drawn()));
  EXPECT_TRUE(MatchesReference(Screen(), files_, GoldenMode::Compare));
  EXPECT_FALSE(std::filesystem::exists(files_.Drawn()));
  EXPECT_FALSE(std::filesystem::exists(files_.Difference()));
}

// FirstDifference and DifferenceImage need equal sizes, so a mismatch must be caught before either
// is used. The drawn picture is still written, for a person to look at.
TEST_F(GoldenComparison, APictureOfAnotherSizeFailsAndIsWrittenWithoutADifference) {
  png::RgbImage drawn;
  drawn.width = 240;
  drawn.height = 320;
  // Three bytes to a pixel, 230 400 in all, so the buffer agrees with the stated width and height.
  drawn.rgb.assign(240 * 320 * 3, 0);
  const ::testing::AssertionResult result = MatchesReference(drawn, files_, GoldenMode::Compare);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("the drawn picture is 240 x 320, the reference 240 x 270"),
            std::string::npos)
      << result.message();
  EXPECT_TRUE(std::filesystem::exists(files_.Drawn()));
  EXPECT_FALSE(std::filesystem::exists(files_.Difference()));
}

// Only the name changes: the reference folder is the one SetUp filled, so what is missing is the
// file alone.
TEST_F(GoldenComparison, AMissingReferenceFailsAndSaysHowToMakeIt) {
  GoldenFiles missing = files_;
  missing.name = "not_made_yet";
  const ::testing::AssertionResult result = MatchesReference(Screen(), missing, GoldenMode::Compare);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("KQ3_GOLDEN_UPDATE=1"), std::string::npos) << result.message();
}

// The changed pixel makes the new picture differ from the one SetUp stored, so reading it back
// proves that the old reference was replaced.
TEST_F(GoldenComparison, UpdateReplacesTheReference) {
  png::RgbImage drawn = Screen();
  SetPixelAt(drawn, 30, 30, Inverted(PixelAt(drawn, 30, 30)));
  ASSERT_TRUE(MatchesReference(drawn, files_, GoldenMode::Update));
  EXPECT_EQ(Read(files_.Reference()).rgb, drawn.rgb);
  EXPECT_TRUE(MatchesReference(drawn, files_, GoldenMode::Compare));
}

// The first pixel from the middle row on, in reading order, whose right neighbour has another
// colour: moving it one to the right changes exactly those two.
std::optional<gdi::Point> MovablePixel(const png::RgbImage& image) {
  // In a picture of 270 rows the search starts at row 135.
  for (int y = image.height / 2; y < image.height; ++y) {
    // Stops one short of the right edge so that the neighbour exists.
    for (int x = 0; x + 1 < image.width; ++x) {
      if (PixelAt(image, x, y) != PixelAt(image, x + 1, y)) return gdi::Point{x, y};
    }
  }
  // Reached when each row searched is of one colour, even if the rows differ from one another.
  return std::nullopt;
}

// Works on the references in the source tree, so it must use Compare mode only: Update would
// overwrite them. Failure pictures go to a scratch folder made up anew for each test.
class MovedPixel : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(output_, ignored);
  }
  std::filesystem::path output_ = ScratchFolder();
};

// Swaps two neighbouring pixels of a stored reference and expects the comparison to notice. The
// scenario itself is not drawn here; the reference plays the part of the drawn picture.
TEST_P(MovedPixel, FailsTheReferenceAndLeavesTheDrawnPicture) {
  const GoldenFiles files{GetParam().name, KQ3_GOLDEN_REFERENCE_DIR, output_};
  const png::RgbImage reference = Read(files.Reference());
  const std::optional<gdi::Point> p = MovablePixel(reference);
  // Fatal, as the point is dereferenced from here on.
  ASSERT_TRUE(p.has_value()) << "the lower half of " << files.Reference() << " has a single colour";
  png::RgbImage moved = reference;
  // Both colours are read from the untouched reference. Read from `moved`, the second line would
  // find the colour just written and the swap would be lost.
  SetPixelAt(moved, p->x + 1, p->y, PixelAt(reference, p->x, p->y));
  SetPixelAt(moved, p->x, p->y, PixelAt(reference, p->x + 1, p->y));

  // Shows first that the unchanged picture passes, so the failure below can only come from the
  // swap.
  ASSERT_TRUE(MatchesReference(reference, files, GoldenMode::Compare)) << "the reference does not match itself";
  const ::testing::AssertionResult result = MatchesReference(moved, files, GoldenMode::Compare);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  // The left pixel of the pair comes first in reading order, and it now has the colour of its
  // right neighbour.
  const std::string firstPixel = "first differing pixel at (" + std::to_string(p->x) + ", " + std::to_string(p->y) +
                                 "): expected " + Describe(PixelAt(reference, p->x, p->y)) + ", drawn " +
                                 Describe(PixelAt(reference, p->x + 1, p->y));
  EXPECT_NE(message.find(firstPixel), std::string::npos) << message;
  EXPECT_NE(message.find("2 pixels differ"), std::string::npos) << message;
  EXPECT_NE(message.find(files.Drawn().string()), std::string::npos) << message;
  EXPECT_EQ(files.Drawn().filename(), std::string(GetParam().name) + "_err.png");
  EXPECT_EQ(Read(files.Drawn()).rgb, moved.rgb);
  EXPECT_TRUE(std::filesystem::exists(files.Difference()));
}

// Runs once for each entry of GOLDEN_CASES, so a picture added to that table is covered here as
// well, and needs its reference in the tree.
INSTANTIATE_TEST_SUITE_P(References, MovedPixel, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) { return std::string(row.param.name); });

struct ModeCase {
  const char* value;  // nullptr: not set
  GoldenMode mode;
};

// The environment belongs to the whole process, so the value found at the start is put back at the
// end. The checks in between are not fatal, so a wrong mode does not skip that step.
TEST(GoldenMode, OnlyKq3GoldenUpdateOfOneUpdates) {
  const char* saved = std::getenv("KQ3_GOLDEN_UPDATE");
  // Copied at once, because setenv and unsetenv may invalidate the text getenv points to;
  // afterwards `saved` only tells whether the variable was set.
  const std::string savedValue = saved ? saved : "";
  const ModeCase cases[] = {{nullptr, GoldenMode::Compare},
                            {"1", GoldenMode::Update},
                            {"0", GoldenMode::Compare},
                            {"", GoldenMode::Compare},
                            {"yes", GoldenMode::Compare}};
  for (const ModeCase& c : cases) {
    if (c.value) {
      ::setenv("KQ3_GOLDEN_UPDATE", c.value, 1);
    } else {
      ::unsetenv("KQ3_GOLDEN_UPDATE");
    }
    EXPECT_EQ(ModeFromEnvironment(), c.mode) << (c.value ? c.value : "(not set)");
  }
  if (saved) {
    ::setenv("KQ3_GOLDEN_UPDATE", savedValue.c_str(), 1);
  } else {
    ::unsetenv("KQ3_GOLDEN_UPDATE");
  }
}

}  // namespace
}  // namespace golden
