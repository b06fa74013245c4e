// The channel plan against the band plans' own numbers: centre frequencies, the channel at a
// frequency, and the edges where one band ends and the next begins.
#include "air/channel_plan.h"

#include <gtest/gtest.h>

namespace {

using air::Band;

// Checks fixed rows in both directions, including channels off the regular 5 MHz grid: 2.4 GHz
// channel 14 is at 2484, not 2477, and 6 GHz channel 2 is at 5935.
TEST(ChannelPlanTest, CentreAndChannelAtAgreeOnEveryChannel) {
  struct Case { Band band; int number; int mhz; };
  const Case cases[] = {
      {Band::GHz2_4, 1, 2412}, {Band::GHz2_4, 6, 2437}, {Band::GHz2_4, 13, 2472}, {Band::GHz2_4, 14, 2484},
      {Band::GHz5, 36, 5180},  {Band::GHz5, 64, 5320},  {Band::GHz5, 100, 5500}, {Band::GHz5, 149, 5745},
      {Band::GHz5, 165, 5825}, {Band::GHz5, 177, 5885}, {Band::GHz6, 2, 5935},   {Band::GHz6, 1, 5955},
      {Band::GHz6, 37, 6135},  {Band::GHz6, 233, 7115},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(air::CentreMhz({c.band, c.number}), c.mhz) << c.number;
    const auto channel = air::ChannelAt(c.mhz);
    // An assertion, not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(channel.has_value()) << c.mhz;
    EXPECT_EQ(*channel, (air::Channel{c.band, c.number})) << c.mhz;
    EXPECT_EQ(air::BandAt(c.mhz), c.band) << c.mhz;
  }
  // The round trip covers the listed channels of every band but proves only that the two functions
  // agree; the rows above pin the actual frequencies.
  for (const Band band : air::ALL_BANDS)
    for (const int number : air::ChannelsOf(band))
      EXPECT_EQ(air::ChannelAt(air::CentreMhz({band, number})), (air::Channel{band, number}));
}

TEST(ChannelPlanTest, NumbersAndFrequenciesNoBandHasAreRefused) {
  EXPECT_EQ(air::CentreMhz({Band::GHz2_4, 0}), 0);
  EXPECT_EQ(air::CentreMhz({Band::GHz2_4, 15}), 0);
  EXPECT_EQ(air::CentreMhz({Band::GHz5, 37}), 0);
  EXPECT_EQ(air::CentreMhz({Band::GHz6, 3}), 0);
  // Only exact centres count: 2411 and 2413 miss channel 1 at 2412 by one.
  for (const int mhz : {0, 2411, 2413, 2477, 2483, 5170, 5182, 5900, 5950, 7120, 60000})
    EXPECT_FALSE(air::ChannelAt(mhz).has_value()) << mhz;
  EXPECT_FALSE(air::BandAt(3000).has_value());
  // These two take a bare number and use the 2.4 GHz numbering, 1 to 14.
  EXPECT_FALSE(air::IsChannel(0));
  EXPECT_FALSE(air::IsChannel(15));
  EXPECT_TRUE(air::IsChannel(14));
  EXPECT_EQ(air::ChannelCentreMhz(14), 2484);
}

}  // namespace
