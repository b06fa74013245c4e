// How the level sets the chance of a pulse per block, counted over every draw there is, and the
// draws themselves.
#include "audio/click_density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/click_random.h"

namespace {

// Tries each draw from 0 to PULSE_DRAW_MAX once, so the count is the exact chance in 32768ths and
// involves no randomness.
int PulsingDraws(std::int16_t level) {
  int count = 0;
  for (int draw = 0; draw <= audio::PULSE_DRAW_MAX; ++draw) count += audio::BlockCarriesPulse(draw, level) ? 1 : 0;
  return count;
}

TEST(ClickDensityTest, PulsingDrawsOutOf32768PerLevel) {
  struct Case {
    std::int16_t level;
    int threshold;
    int pulsingDraws;
  };
  // The thresholds follow -3 * level - 70, and a draw pulses when draw / 164 is above the
  // threshold. At -60 dBm that is 110, so the draws from 111 * 164 = 18204 up pulse: 32768 - 18204
  // = 14564. The largest quotient is 199, so the 200 at -90 dBm is never passed, while the -1 at
  // -23 dBm is passed even by draw 0.
  const Case cases[] = {
      {-100, 230, 0},   {-90, 200, 0},   {-89, 197, 296},  {-60, 110, 14564},
      {-30, 20, 29324}, {-24, 2, 32276}, {-23, -1, 32768}, {0, -70, 32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(audio::PulseThreshold(c.level), c.threshold) << c.level;
    EXPECT_EQ(PulsingDraws(c.level), c.pulsingDraws) << c.level;
  }
}

TEST(ClickDensityTest, PulseNeedsTheDrawsQuotientAboveTheThreshold) {
  // -89 dBm: threshold 197; 197 * 164 + 163 is the last draw whose quotient is 197.
  EXPECT_FALSE(audio::BlockCarriesPulse(32471, -89));
  EXPECT_TRUE(audio::BlockCarriesPulse(32472, -89));
  EXPECT_TRUE(audio::BlockCarriesPulse(0, -23));
}

TEST(ClickRandomTest, DrawsCoverTheRangeEvenlyAndRepeatForOneSeed) {
  // About 32 draws for each possible value, enough to expect both the lowest and the highest to
  // turn up.
  constexpr int DRAWS = 1 << 20;
  constexpr int BUCKETS = 16;  // of 2048 values each
  audio::ClickRandom random(7);
  audio::ClickRandom again(7);
  std::vector<int> buckets(BUCKETS);
  int lowest = audio::PULSE_DRAW_MAX, highest = 0;
  for (int n = 0; n < DRAWS; ++n) {
    const int draw = random.Next();
    ASSERT_EQ(again.Next(), draw);
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, audio::PULSE_DRAW_MAX);
    lowest = std::min(lowest, draw);
    highest = std::max(highest, draw);
    ++buckets[static_cast<std::size_t>(draw / 2048)];
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, audio::PULSE_DRAW_MAX);
  // 65536 expected per bucket, standard deviation about 248.
  for (int count : buckets) EXPECT_NEAR(count, DRAWS / BUCKETS, 5 * 248);

  // Fresh generators, as random has already moved on. Unrelated sequences would agree about 100 /
  // 32768 times in 100 draws, so a limit of 5 leaves ample room for chance.
  audio::ClickRandom other(8);
  audio::ClickRandom first(7);
  int same = 0;
  for (int n = 0; n < 100; ++n) same += other.Next() == first.Next() ? 1 : 0;
  EXPECT_LT(same, 5);
}

}  // namespace
