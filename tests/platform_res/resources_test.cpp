// The resources compiled in from test_resources.manifest: every byte as committed, found by number
// or by name in any case, and nothing found where nothing was listed.
#include "platform/res/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadTestFile(const std::string& name) {
  std::ifstream in(std::string(RES_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> Copy(res::Bytes bytes) { return {bytes.begin(), bytes.end()}; }

TEST(CompiledResources, HoldEveryByteOfTheirFiles) {
  struct Case {
    const char* what;
    res::Bytes found;
    const char* file;
  };
  const Case cases[] = {
      {"bitmap 9001", res::FindBitmap(9001), "tiny4.bmp"},
      {"bitmap 9002", res::FindBitmap(9002), "tiny8.bmp"},
      {"bitmap TestFace", res::FindBitmap("TestFace"), "tiny8.bmp"},
      {"wave testbeep", res::FindWave("testbeep"), "beep.wav"},
      // Every byte value, and the bytes a generated literal must escape right before digits.
      {"wave SWEEP", res::FindWave("SWEEP"), "sweep.wav"},
      {"wave chirp16", res::FindWave("chirp16"), "chirp16.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy(c.found), ReadTestFile(c.file)) << c.what;
}

TEST(CompiledResources, NamesIgnoreCase) {
  const res::Bytes beep = res::FindWave("testbeep");
  ASSERT_FALSE(beep.empty());
  for (const char* spelling : {"TESTBEEP", "TestBeep", "tEsTbEeP"}) {
    EXPECT_EQ(res::FindWave(spelling).data(), beep.data()) << spelling;
    EXPECT_EQ(res::FindWave(spelling).size(), beep.size()) << spelling;
  }
  EXPECT_EQ(res::FindBitmap("TESTFACE").data(), res::FindBitmap("testface").data());
  EXPECT_FALSE(res::FindBitmap("testface").empty());
}

TEST(CompiledResources, MissingOnesYieldNothing) {
  EXPECT_TRUE(res::FindBitmap(1).empty());
  EXPECT_TRUE(res::FindBitmap(9003).empty());
  EXPECT_TRUE(res::FindBitmap("NOSUCH").empty());
  EXPECT_TRUE(res::FindBitmap("").empty());
  EXPECT_TRUE(res::FindWave("").empty());
  // Names match whole, never by prefix or with trailing characters.
  EXPECT_TRUE(res::FindWave("testbee").empty());
  EXPECT_TRUE(res::FindWave("testbeep ").empty());
  // Bitmaps and sounds are separate kinds: a sound's name is no bitmap, a bitmap's no sound.
  EXPECT_TRUE(res::FindBitmap("testbeep").empty());
  EXPECT_TRUE(res::FindWave("TestFace").empty());
}

TEST(CompiledResources, CannotBeReplacedLater) {
  static constexpr std::uint8_t kOther[] = {'B', 'M', 0, 0};
  const res::Bytes before = res::FindBitmap(9001);
  EXPECT_FALSE(res::RegisterBitmap(9001, kOther));
  EXPECT_FALSE(res::RegisterWave("TESTBEEP", kOther));
  EXPECT_EQ(res::FindBitmap(9001).data(), before.data());
}

}  // namespace
