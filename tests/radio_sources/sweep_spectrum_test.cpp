// Sweeps assembled from lines and resampled to the board's samples, without any I/O.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "radio/sources/sweep_spectrum.h"
#include "radio_sources/sweep_fixture.h"

namespace radio {
namespace {

// A file that cannot be opened gives no lines at all, which the callers notice as missing sweeps.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(radiotest::SweepFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Feeds the lines to one assembler in order and collects each sweep that AddLine hands back. A
// sweep comes out of AddLine only once a line of the next one arrives.
std::vector<Sweep> Assemble(const std::vector<std::string>& lines) {
  SweepAssembler assembler;
  std::vector<Sweep> sweeps;
  for (const std::string& line : lines) {
    if (std::optional<Sweep> s = assembler.AddLine(line)) sweeps.push_back(std::move(*s));
  }
  // No later time stamp follows the last sweep, so Finish has to hand it over; without this call
  // it would be lost.
  if (std::optional<Sweep> s = assembler.Finish()) sweeps.push_back(std::move(*s));
  return sweeps;
}

// The two stamps lie in the same second and differ only in the fraction, so the whole stamp has to
// be compared to tell the sweeps apart.
TEST(SweepAssembler, ASweepEndsWhenTheTimeStampChanges) {
  const std::vector<Sweep> sweeps = Assemble(Lines("hackrf_sweep.csv"));
  ASSERT_EQ(sweeps.size(), 2u);
  EXPECT_EQ(sweeps[0].Stamp(), "2026-12-18 23:40:01.120407");
  EXPECT_EQ(sweeps[1].Stamp(), "2026-12-18 23:40:01.184220");
  // 2400 to 2500 MHz in half-megahertz bins.
  EXPECT_EQ(sweeps[0].Bins().size(), 200u);
  EXPECT_TRUE(std::is_sorted(sweeps[0].Bins().begin(), sweeps[0].Bins().end(),
                             [](const SweepBin& a, const SweepBin& b) { return a.lowHz < b.lowHz; }));
}

TEST(SweepAssembler, TheOrderOfTheBlocksDoesNotMatter) {
  std::vector<std::string> lines = Lines("hackrf_sweep.csv");
  lines.resize(20);  // the first sweep
  const std::optional<boardkit::BandSweep> asPrinted = ResampleBand(Assemble(lines).at(0));
  // A fixed seed repeats the same five shuffles on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(lines.begin(), lines.end(), random);
    EXPECT_EQ(ResampleBand(Assemble(lines).at(0)), asPrinted);
  }
  // Two empty results would also compare equal in the loop above, so this makes sure there was a
  // band to compare.
  ASSERT_TRUE(asPrinted);
  // Its strongest bin is 2412.0 to 2412.5 MHz at -31.25 dB.
  const std::vector<double> levels(asPrinted->begin(), asPrinted->end());
  const std::size_t peak = radiotest::PeakIndex(levels);
  EXPECT_DOUBLE_EQ(levels[peak], -31.25);
  EXPECT_GT(radiotest::BandSampleMhz(peak) + radiotest::BAND_SPACING_MHZ / 2, 2412.0);
  EXPECT_LT(radiotest::BandSampleMhz(peak) - radiotest::BAND_SPACING_MHZ / 2, 2412.5);
}

TEST(SweepAssembler, CountsBrokenLinesAndSkipsBlankOnes) {
  SweepAssembler assembler;
  // The third line is whole: 1 MHz in 500 kHz bins needs two levels and has two. The fourth spans
  // 2 MHz, needs four levels and has one, so it counts as broken along with the garbage.
  for (const char* line : {"", "garbage", "2026-12-18, 23:40:01, 2400000000, 2401000000, 500000.00, 8, -40, -41",
                           "2026-12-18, 23:40:01, 2401000000, 2403000000, 500000.00, 8, -40", "  "}) {
    assembler.AddLine(line);
  }
  EXPECT_EQ(assembler.Counts().lines, 1u);
  EXPECT_EQ(assembler.Counts().badLines, 2u);
  // One good line is enough for a sweep here; whether it covers the band is decided only when it
  // is resampled.
  EXPECT_TRUE(assembler.Finish());
  EXPECT_EQ(assembler.Counts().sweeps, 1u);
}

// One bin of `widthMhz` from `lowMhz` at `db` on a floor of -90 dB bins 0.1 MHz wide.
Sweep OneBinOnAFloor(double lowMhz, double widthMhz, float db) {
  Sweep sweep("stamp");
  // 1000 bins of 100 kHz fill 2400 to 2500 MHz without a gap. The strong bin added next lies on
  // top of them, so the resampler meets overlapping bins and must take the stronger.
  SweepLine floor{"stamp", 2400e6, 2500e6, 100e3, std::vector<float>(1000, -90.0f)};
  sweep.Add(floor);
  SweepLine strong{"stamp", lowMhz * 1e6, (lowMhz + widthMhz) * 1e6, widthMhz * 1e6, {db}};
  sweep.Add(strong);
  sweep.Finish();
  return sweep;
}

struct PeakCase {
  double lowMhz;
  double widthMhz;
};

TEST(Resample, TheStrongestBinWinsWhereverItFalls) {
  // Narrower and wider than a sample's stretch, on a sample and between two.
  const PeakCase cases[] = {{2401.0, 0.01}, {2430.17, 0.01}, {2437.0, 0.5}, {2450.0, 2.0}, {2494.6, 0.05}};
  for (const PeakCase& c : cases) {
    const std::optional<boardkit::BandSweep> band = ResampleBand(OneBinOnAFloor(c.lowMhz, c.widthMhz, -20.0f));
    ASSERT_TRUE(band);
    for (std::size_t i = 0; i < band->size(); ++i) {
      const double centre = radiotest::BandSampleMhz(i);
      // The comparisons are strict: a stretch that only touches the edge of the bin does not
      // overlap it.
      const bool overlaps = centre + radiotest::BAND_SPACING_MHZ / 2 > c.lowMhz &&
                            centre - radiotest::BAND_SPACING_MHZ / 2 < c.lowMhz + c.widthMhz;
      // Samples show the strongest level in their stretch, not an average: even a bin 0.01 MHz
      // wide gives the full -20 dB, and samples beside it stay at exactly -90 dB.
      EXPECT_DOUBLE_EQ((*band)[i], overlaps ? -20.0 : -90.0) << "bin at " << c.lowMhz << " MHz, sample " << i;
    }
  }
}

TEST(Resample, ChannelSamplesFollowTheChannel) {
  // A carrier at 2484.0 MHz, the centre of channel 14: sample 32 of its sweep (centre - 11 + 32 * 22 / 64).
  const Sweep sweep = OneBinOnAFloor(2484.0, 0.01, -33.0f);
  // Channel 14 does not follow the 5 MHz steps of the others: 2407 + 5 * 14 would put its centre
  // at 2477 MHz, and the peak would miss sample 32.
  const std::optional<boardkit::ChannelSweep> ch14 = ResampleChannel(sweep, 14);
  ASSERT_TRUE(ch14);
  const std::vector<double> levels(ch14->begin(), ch14->end());
  EXPECT_EQ(radiotest::PeakIndex(levels), 32u);
  EXPECT_DOUBLE_EQ(levels[32], -33.0);
  // Channel 1 (2401 to 2423 MHz) does not reach it.
  const std::optional<boardkit::ChannelSweep> ch1 = ResampleChannel(sweep, 1);
  ASSERT_TRUE(ch1);
  EXPECT_EQ(*std::max_element(ch1->begin(), ch1->end()), -90.0);
  EXPECT_FALSE(ResampleChannel(sweep, 0));
  EXPECT_FALSE(ResampleChannel(sweep, 15));
}

TEST(Resample, AHoleMeansNoSweep) {
  Sweep sweep("stamp");
  // 40 bins end at 2440 MHz and the next 59 start at 2441 MHz, which leaves one bin's width
  // uncovered.
  sweep.Add(SweepLine{"stamp", 2400e6, 2440e6, 1e6, std::vector<float>(40, -80.0f)});
  sweep.Add(SweepLine{"stamp", 2441e6, 2500e6, 1e6, std::vector<float>(59, -80.0f)});
  sweep.Finish();
  EXPECT_FALSE(ResampleBand(sweep));
  EXPECT_FALSE(ResampleChannel(sweep, 6));  // 2426 to 2448 MHz holds the hole
  // Channel 1 ends at 2423 MHz and channel 11 starts at 2451 MHz, so the hole costs only the spans
  // that contain it.
  EXPECT_TRUE(ResampleChannel(sweep, 1));
  EXPECT_TRUE(ResampleChannel(sweep, 11));
  // Bins without a value (nan) are holes too.
  Sweep unmeasured("stamp");
  unmeasured.Add(SweepLine{"stamp", 2400e6, 2500e6, 1e6, std::vector<float>(100, NAN)});
  unmeasured.Finish();
  EXPECT_FALSE(ResampleBand(unmeasured));
}

}  // namespace
}  // namespace radio
