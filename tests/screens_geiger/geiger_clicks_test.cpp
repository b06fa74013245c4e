// The geiger screen hands the level it shows to the real click generator on every repaint: the
// clicks follow the limited level, not the measured one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geiger_fixture.h"
#include "scripted_generator.h"

namespace {

using geiger_test::GeigerTest;
using geiger_test::ScriptedGenerator;

// Enough blocks that at -30 dBm, where about one block in ten carries no pulse, the seeded
// sequence holds several of them; and many more than the four it takes to fill the pulse ring.
constexpr std::size_t kBlocks = 200;
constexpr std::size_t kRingBlocks = 4;
constexpr std::size_t kBlockSamples = 256;

class GeigerClicks : public GeigerTest {
 protected:
  void SetUp() override {
    GeigerTest::SetUp();
    UseClicks(&clicks.Clicks());
  }
  // Repaints at the measured level, then lets the generator play kBlocks blocks.
  std::vector<std::uint8_t> ClicksAfterRepaintAt(std::int8_t rssi) {
    SetSelectedRssi(rssi);
    ui_test::ClientSurface s;
    Draw(s);
    clicks.Generator().GeigerClickEvent().Set();
    EXPECT_TRUE(clicks.Device().WaitForBlocks(kBlocks));
    clicks.Generator().GeigerClickEvent().Reset();
    return clicks.Samples(kBlocks);
  }

  // A loud click: every tap 12, so a block with a pulse is never silent.
  ScriptedGenerator clicks{audio_test::UniformClickData(255), kBlocks};
};

TEST_F(GeigerClicks, NothingMeasuredYetIsSilence) {
  // The generator starts at 0 dBm, where every block clicks: silence proves the repaint's -90.
  const std::vector<std::uint8_t> samples = ClicksAfterRepaintAt(-100);
  ASSERT_EQ(samples.size(), kBlocks * kBlockSamples);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::uint8_t s) { return s == 128; }));
}

TEST_F(GeigerClicks, AStrongerLevelThanTheScaleClicksAsItsTop) {
  // At -20 dBm every block would carry a pulse and the output would settle once the ring is full;
  // at the -30 the screen shows, blocks without a pulse keep breaking it up.
  const std::vector<std::uint8_t> samples = ClicksAfterRepaintAt(-20);
  ASSERT_EQ(samples.size(), kBlocks * kBlockSamples);
  const auto settled = samples.begin() + kRingBlocks * kBlockSamples;
  EXPECT_FALSE(std::all_of(settled, samples.end(), [&](std::uint8_t s) { return s == *settled; }));
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](std::uint8_t s) { return s != 128; }));
}

}  // namespace
