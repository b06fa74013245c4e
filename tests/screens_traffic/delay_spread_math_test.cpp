// The RMS delay spread of a profile and the positions the delay-spread screen draws it at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "screens/delay_spread_math.h"

namespace {

using Profile = std::uint16_t[model::PROFILE_POINTS];

struct SpreadCase {
  const char* what;
  std::vector<std::pair<int, std::uint16_t>> values;  // index, value; the rest zero
  // An empty optional means there is no spread at all, which differs from a spread of 0 for a
  // single value.
  std::optional<std::uint16_t> spread;
};

TEST(RmsDelaySpread, OfProfiles) {
  // Both means and the root drop their fractions. For the echo case m = 36000 / 3000 = 12 and m2 =
  // 528000 / 3000 = 176, so sqrt(176 - 144) = 5.66 gives 5.
  const SpreadCase cases[] = {
      {"all zero: no spread", {}, std::nullopt},
      {"one value", {{8, 1000}}, 0},
      {"one value at the end", {{43, 1}}, 0},
      // m = 9, m2 = (81 + 100) / 2 = 90: sqrt(9).
      {"equal values at 9 and 10", {{9, 500}, {10, 500}}, 3},
      // m = 21, m2 = 1849 / 2 = 924: sqrt(483) = 21.97.
      {"the two ends", {{0, 700}, {43, 700}}, 21},
      {"a direct path and an echo 12 samples later", {{8, 2000}, {20, 1000}}, 5},
  };
  for (const SpreadCase& c : cases) {
    Profile profile{};
    for (auto [index, value] : c.values) profile[index] = value;
    EXPECT_EQ(screens::RmsDelaySpread(profile), c.spread) << c.what;
  }
}

// At full scale the sum of value times squared index is 65535 * 27434, about 1.8 billion: far
// beyond 16 bits, but still below 2^31.
TEST(RmsDelaySpread, StrongestProfileDoesNotWrapItsSums) {
  Profile profile;
  std::fill(std::begin(profile), std::end(profile), std::uint16_t{65535});
  // Samples 0 to 43 weighted equally: m = 21, m2 = 27434 / 44 = 623, sqrt(623 - 441) = 13.49.
  EXPECT_EQ(screens::RmsDelaySpread(profile), 13);
  // Index 0 adds nothing to either weighted sum, so clearing it only lowers the divisor from 44 to
  // 43.
  profile[0] = 0;
  // m = 946 / 43 = 22, m2 = 27434 / 43 = 638: sqrt(638 - 484) = 12.4.
  EXPECT_EQ(screens::RmsDelaySpread(profile), 12);
}

TEST(DelaySpreadDrawing, BinsTraceAndBar) {
  EXPECT_EQ(screens::DelaySpreadBin(0), 0);
  EXPECT_EQ(screens::DelaySpreadBin(43), 43);
  // Spreads past the last profile index share the last bin.
  EXPECT_EQ(screens::DelaySpreadBin(44), 43);
  EXPECT_EQ(screens::DelaySpreadBin(53), 43);

  EXPECT_EQ(screens::DelaySpreadTraceY(-1), 85) << "an empty slot lies under the base line";
  EXPECT_EQ(screens::DelaySpreadTraceY(0), 84);
  EXPECT_EQ(screens::DelaySpreadTraceY(3), 80);
  // The positions fit 84 minus 8/5 of the spread with the fraction dropped: 44 gives 70.4, so 84 -
  // 70 = 14, and 53 gives 84.8, which reaches 0.
  EXPECT_EQ(screens::DelaySpreadTraceY(44), 14);

  EXPECT_EQ(screens::DelaySpreadBarTop(0), 84);
  EXPECT_EQ(screens::DelaySpreadBarTop(3), 80);
  EXPECT_EQ(screens::DelaySpreadBarTop(44), 14);
  EXPECT_EQ(screens::DelaySpreadBarTop(53), 0);
}

}  // namespace
