// The eleven screens, each in a fixed state with data on it, drawn into the off-screen framebuffer
// of the client area (240 x 270) and compared pixel for pixel with their reference pictures in
// reference/. The states are in the *_scenes.cpp files.
//
// Each picture is made from nothing: a fresh scene is fed the board messages a board would send,
// the screen is driven by its own taps and keys, and the clock reads one fixed moment. Nothing
// depends on timing: a picture that shows the clock is redrawn should its second have run out
// meanwhile, and the process-wide heartbeats of the multipath and delay spread screens are taken
// at the red heart.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "golden_image.h"
#include "golden_scenarios.h"
#include "golden_scene.h"
#include "platform/sys/clock.h"

namespace golden {
namespace {

bool ReadsTheFixedClock(const sys::SystemTime& t) {
  return t.year == kFixedClock.year && t.month == kFixedClock.month && t.day == kFixedClock.day &&
         t.hour == kFixedClock.hour && t.minute == kFixedClock.minute && t.second == kFixedClock.second;
}

// The clock starts at the fixed moment and runs on; a drawing that still reads that second when
// it is done read it throughout. One that ran out of its second is made again from nothing.
void DrawAtTheFixedClock(Scenario scenario, png::RgbImage& picture) {
  constexpr int kAttempts = 20;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ASSERT_TRUE(sys::Clock::Instance().SetLocalStart(kFixedClock));
    scenario(picture);
    if (::testing::Test::HasFatalFailure()) return;
    if (ReadsTheFixedClock(sys::Clock::Instance().LocalTime())) return;
  }
  FAIL() << "no drawing finished within one second of the clock in " << kAttempts << " attempts";
}

class GoldenScreen : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsReferencePicture) {
  png::RgbImage picture;
  DrawAtTheFixedClock(GetParam().scenario, picture);
  if (HasFatalFailure()) return;
  const GoldenFiles files{GetParam().name, KQ3_GOLDEN_REFERENCE_DIR,
                          std::filesystem::path(KQ3_BINARY_DIR) / "test-output" / "golden"};
  EXPECT_TRUE(MatchesReference(picture, files, ModeFromEnvironment()));
}

// The same state drawn twice, each time from nothing, gives the same picture.
TEST_P(GoldenScreen, IsTheSameOnEveryDrawing) {
  png::RgbImage first;
  png::RgbImage second;
  DrawAtTheFixedClock(GetParam().scenario, first);
  DrawAtTheFixedClock(GetParam().scenario, second);
  if (HasFatalFailure()) return;
  const std::optional<PixelDifference> difference = FirstDifference(first, second);
  EXPECT_FALSE(difference.has_value()) << "differs first at (" << difference->x << ", " << difference->y << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreen, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace golden
