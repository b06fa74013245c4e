// The rate functions against the MCS rate tables of 802.11n (HT), 802.11ac (VHT) and 802.11ax (HE)
// as the standard prints them, in Mbit/s to one decimal: rows at each width, stream count and
// guard interval, the corners of each table, and the combinations the tables leave out.
#include "air/phy_rates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using air::ChannelWidth;
using air::GuardInterval;
using W = ChannelWidth;
using G = GuardInterval;

// 100 kbit/s from the tables' "72.2".
constexpr std::uint32_t Mbps(double printed) { return static_cast<std::uint32_t>(printed * 10 + 0.5); }

// An HT index carries its stream count, so the rows need no streams column: 15 is 8 + 7, two
// streams at the rate of MCS 7, hence 130.0 against 65.0. The guard interval only changes the
// symbol time: 260 bits take 4 microseconds for 65.0, or 3.6 for 72.2.
TEST(PhyRatesTest, HtRatesEqualThePublishedTable) {
  struct Row { int mcs; W width; G guard; double mbps; };
  const Row rows[] = {
      // One stream, 20 MHz, 800 ns: 6.5 ... 65; 400 ns: 7.2 ... 72.2.
      {0, W::MHz20, G::Ns800, 6.5},   {1, W::MHz20, G::Ns800, 13.0},  {2, W::MHz20, G::Ns800, 19.5},
      {3, W::MHz20, G::Ns800, 26.0},  {4, W::MHz20, G::Ns800, 39.0},  {5, W::MHz20, G::Ns800, 52.0},
      {6, W::MHz20, G::Ns800, 58.5},  {7, W::MHz20, G::Ns800, 65.0},  {0, W::MHz20, G::Ns400, 7.2},
      {1, W::MHz20, G::Ns400, 14.4},  {2, W::MHz20, G::Ns400, 21.7},  {3, W::MHz20, G::Ns400, 28.9},
      {4, W::MHz20, G::Ns400, 43.3},  {5, W::MHz20, G::Ns400, 57.8},  {6, W::MHz20, G::Ns400, 65.0},
      {7, W::MHz20, G::Ns400, 72.2},
      // One stream, 40 MHz.
      {0, W::MHz40, G::Ns800, 13.5},  {3, W::MHz40, G::Ns800, 54.0},  {7, W::MHz40, G::Ns800, 135.0},
      {0, W::MHz40, G::Ns400, 15.0},  {5, W::MHz40, G::Ns400, 120.0}, {7, W::MHz40, G::Ns400, 150.0},
      // Two to four streams.
      {8, W::MHz20, G::Ns800, 13.0},  {15, W::MHz20, G::Ns800, 130.0}, {15, W::MHz20, G::Ns400, 144.4},
      {15, W::MHz40, G::Ns400, 300.0}, {23, W::MHz20, G::Ns800, 195.0}, {23, W::MHz20, G::Ns400, 216.7},
      {23, W::MHz40, G::Ns400, 450.0}, {31, W::MHz20, G::Ns800, 260.0}, {31, W::MHz40, G::Ns800, 540.0},
      {31, W::MHz40, G::Ns400, 600.0},
      // MCS 32, the 40 MHz duplicate.
      {32, W::MHz40, G::Ns800, 6.0},  {32, W::MHz40, G::Ns400, 6.7},
  };
  for (const Row& r : rows) {
    // One expectation serves the whole table, so the message has to identify the row that failed.
    const std::string what = "HT MCS " + std::to_string(r.mcs) + " " + std::to_string(air::WidthMhz(r.width)) +
                             " MHz GI " + std::to_string(air::GuardNs(r.guard));
    // Rates are compared in units of 100 kbit/s, so 72.2 becomes 722. Mbps adds 0.5 before its
    // cast because the product may fall just below the whole number.
    EXPECT_EQ(air::HtRate(r.mcs, r.width, r.guard), Mbps(r.mbps)) << what;
  }
  // Up to 31 the count is index / 8 + 1, so 15 gives 2 and 31 gives 4. Index 32 breaks the pattern
  // with a single stream, and 0 reports an index without a rate here.
  EXPECT_EQ(air::HtStreams(0), 1);
  EXPECT_EQ(air::HtStreams(15), 2);
  EXPECT_EQ(air::HtStreams(31), 4);
  EXPECT_EQ(air::HtStreams(32), 1);
  EXPECT_EQ(air::HtStreams(33), 0);
}

// Covers each argument in turn: an index outside the table at either end, a width the index does
// not allow, and a width or guard interval that HT lacks.
TEST(PhyRatesTest, HtRefusesWhatHtDoesNotHave) {
  EXPECT_FALSE(air::HtRate(33, W::MHz20, G::Ns800));  // unequal modulation
  EXPECT_FALSE(air::HtRate(76, W::MHz40, G::Ns800));
  EXPECT_FALSE(air::HtRate(-1, W::MHz20, G::Ns800));
  EXPECT_FALSE(air::HtRate(32, W::MHz20, G::Ns800));  // the duplicate needs two 20 MHz halves
  EXPECT_FALSE(air::HtRate(7, W::MHz80, G::Ns800));
  EXPECT_FALSE(air::HtRate(7, W::MHz20, G::Ns1600));
}

TEST(PhyRatesTest, VhtRatesEqualThePublishedTable) {
  struct Row { int mcs; int streams; W width; G guard; double mbps; };
  const Row rows[] = {
      {0, 1, W::MHz20, G::Ns800, 6.5},      {8, 1, W::MHz20, G::Ns800, 78.0},    {8, 1, W::MHz20, G::Ns400, 86.7},
      {9, 3, W::MHz20, G::Ns800, 260.0},    {9, 3, W::MHz20, G::Ns400, 288.9},   {8, 1, W::MHz40, G::Ns800, 162.0},
      {9, 1, W::MHz40, G::Ns800, 180.0},    {9, 1, W::MHz40, G::Ns400, 200.0},   {0, 1, W::MHz80, G::Ns800, 29.3},
      {0, 1, W::MHz80, G::Ns400, 32.5},     {7, 1, W::MHz80, G::Ns800, 292.5},   {7, 1, W::MHz80, G::Ns400, 325.0},
      {9, 1, W::MHz80, G::Ns800, 390.0},    {9, 1, W::MHz80, G::Ns400, 433.3},   {9, 2, W::MHz80, G::Ns400, 866.7},
      {9, 3, W::MHz80, G::Ns800, 1170.0},   {9, 3, W::MHz80, G::Ns400, 1300.0},  {9, 4, W::MHz80, G::Ns400, 1733.3},
      {0, 1, W::MHz160, G::Ns800, 58.5},    {9, 1, W::MHz160, G::Ns800, 780.0},  {9, 1, W::MHz160, G::Ns400, 866.7},
      {9, 2, W::MHz160, G::Ns400, 1733.3},  {9, 8, W::MHz160, G::Ns800, 6240.0}, {9, 8, W::MHz160, G::Ns400, 6933.3},
      {9, 1, W::MHz80Plus80, G::Ns400, 866.7},
  };
  for (const Row& r : rows) {
    const std::string what = "VHT MCS " + std::to_string(r.mcs) + " NSS " + std::to_string(r.streams) + " " +
                             std::to_string(air::WidthMhz(r.width)) + " MHz GI " + std::to_string(air::GuardNs(r.guard));
    EXPECT_EQ(air::VhtRate(r.mcs, r.streams, r.width, r.guard), Mbps(r.mbps)) << what;
  }
}

// The gaps are not a simple upper limit. At 20 MHz, MCS 9 carries 52 x 8 x 5/6 = 346.67 data bits
// per stream and symbol, which becomes whole only when the streams are a multiple of three, so 3
// and 6 are allowed and the other counts refused.
TEST(PhyRatesTest, VhtLeavesOutTheCombinationsTheTableLeavesOut) {
  struct Row { int mcs; int streams; W width; };
  const Row excluded[] = {
      {9, 1, W::MHz20}, {9, 2, W::MHz20}, {9, 4, W::MHz20},  {9, 5, W::MHz20}, {9, 7, W::MHz20},
      {9, 8, W::MHz20}, {6, 3, W::MHz80}, {6, 7, W::MHz80},  {9, 6, W::MHz80}, {9, 3, W::MHz160},
  };
  // The guard interval changes the symbol's length but not its bits, so a gap must hold for both.
  for (const Row& r : excluded)
    for (const G guard : {G::Ns800, G::Ns400})
      EXPECT_FALSE(air::VhtRate(r.mcs, r.streams, r.width, guard))
          << "MCS " << r.mcs << " NSS " << r.streams << " " << air::WidthMhz(r.width) << " MHz";
  // Their neighbours are in the table.
  EXPECT_TRUE(air::VhtRate(9, 6, W::MHz20, G::Ns800));
  // Differs from the excluded MCS 6 row by one stream, which catches a rule that refuses too much.
  EXPECT_TRUE(air::VhtRate(6, 4, W::MHz80, G::Ns800));
  EXPECT_TRUE(air::VhtRate(9, 3, W::MHz40, G::Ns800));
  // From here each call steps just outside one range: MCS above 9, streams above 8 or below 1,
  // then a guard interval VHT lacks.
  EXPECT_FALSE(air::VhtRate(10, 1, W::MHz80, G::Ns800));
  EXPECT_FALSE(air::VhtRate(0, 9, W::MHz80, G::Ns800));
  EXPECT_FALSE(air::VhtRate(0, 0, W::MHz80, G::Ns800));
  EXPECT_FALSE(air::VhtRate(0, 1, W::MHz80, G::Ns3200));
}

// An HE symbol lasts 12.8 microseconds plus the guard. MCS 11 at 20 MHz carries 1950 bits, so the
// three guards give 143.4, 135.4 and 121.9. Rounding must come after multiplying by the streams:
// at 40 MHz one stream prints 286.8 but two print 573.5, not 573.6.
TEST(PhyRatesTest, HeRatesEqualThePublishedTable) {
  struct Row { int mcs; int streams; W width; G guard; double mbps; };
  const Row rows[] = {
      {0, 1, W::MHz20, G::Ns800, 8.6},     {0, 1, W::MHz20, G::Ns1600, 8.1},    {0, 1, W::MHz20, G::Ns3200, 7.3},
      {7, 1, W::MHz20, G::Ns800, 86.0},    {9, 1, W::MHz20, G::Ns800, 114.7},   {11, 1, W::MHz20, G::Ns800, 143.4},
      {11, 1, W::MHz20, G::Ns1600, 135.4}, {11, 1, W::MHz20, G::Ns3200, 121.9}, {0, 1, W::MHz40, G::Ns800, 17.2},
      {11, 1, W::MHz40, G::Ns800, 286.8},  {11, 2, W::MHz40, G::Ns800, 573.5},  {0, 1, W::MHz80, G::Ns800, 36.0},
      {7, 1, W::MHz80, G::Ns800, 360.3},   {11, 1, W::MHz80, G::Ns800, 600.5},  {11, 1, W::MHz80, G::Ns3200, 510.4},
      {11, 2, W::MHz80, G::Ns800, 1201.0}, {0, 1, W::MHz160, G::Ns800, 72.1},   {11, 1, W::MHz160, G::Ns800, 1201.0},
      {11, 2, W::MHz160, G::Ns800, 2402.0}, {11, 8, W::MHz160, G::Ns800, 9607.8}, {11, 8, W::MHz160, G::Ns3200, 8166.7},
  };
  for (const Row& r : rows) {
    const std::string what = "HE MCS " + std::to_string(r.mcs) + " NSS " + std::to_string(r.streams) + " " +
                             std::to_string(air::WidthMhz(r.width)) + " MHz GI " + std::to_string(air::GuardNs(r.guard));
    EXPECT_EQ(air::HeRate(r.mcs, r.streams, r.width, r.guard), Mbps(r.mbps)) << what;
  }
  // One past the highest index, 11; the last line does the same for the stream limit of 8.
  EXPECT_FALSE(air::HeRate(12, 1, W::MHz20, G::Ns800));
  EXPECT_FALSE(air::HeRate(0, 1, W::MHz20, G::Ns400));  // HE has no 400 ns guard interval
  EXPECT_FALSE(air::HeRate(0, 9, W::MHz20, G::Ns800));
}

TEST(PhyRatesTest, DataRateReadsEachClassItsOwnWay) {
  using air::Phy;
  using air::PhyClass;
  // The last field is the recorded rate in 100 kbit/s, so 55 means 5.5 Mbit/s. The two older
  // classes return it, but only if it is one of their own rates.
  EXPECT_EQ(air::DataRate(Phy{PhyClass::Dsss, W::MHz20, G::Ns800, 0, 1, 55}), 55u);
  EXPECT_EQ(air::DataRate(Phy{PhyClass::Ofdm, W::MHz20, G::Ns800, 0, 1, 540}), 540u);
  EXPECT_FALSE(air::DataRate(Phy{PhyClass::Dsss, W::MHz20, G::Ns800, 0, 1, 60}));   // an OFDM rate
  EXPECT_FALSE(air::DataRate(Phy{PhyClass::Ofdm, W::MHz20, G::Ns800, 0, 1, 110}));  // a DSSS rate
  // MCS classes compute; the rate a board wrote down is not consulted.
  EXPECT_EQ(air::DataRate(Phy{PhyClass::Ht, W::MHz40, G::Ns400, 7, 1, 0}), 1500u);
  // The recorded rate of 1 would show up if it were used; the result instead matches the 866.7 row
  // of the VHT table.
  EXPECT_EQ(air::DataRate(Phy{PhyClass::Vht, W::MHz80, G::Ns400, 9, 2, 1}), 8667u);
  EXPECT_EQ(air::DataRate(Phy{PhyClass::He, W::MHz80, G::Ns800, 11, 1, 1}), 6005u);

  // The classes cannot be split by a threshold: 110 is DSSS although it lies above 60, which is
  // OFDM.
  EXPECT_EQ(air::LegacyPhyClass(10), PhyClass::Dsss);
  EXPECT_EQ(air::LegacyPhyClass(110), PhyClass::Dsss);
  EXPECT_EQ(air::LegacyPhyClass(60), PhyClass::Ofdm);
  EXPECT_EQ(air::LegacyPhyClass(540), PhyClass::Ofdm);
  // A rate in neither set, zero included, gets no class rather than a default one.
  EXPECT_FALSE(air::LegacyPhyClass(0));
  EXPECT_FALSE(air::LegacyPhyClass(220));
}

}  // namespace
