// The pulse ring and the filter: which tap reads which pushed value, the taps' rounding, and the
// limits of the output.
#include "audio/click_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using audio::ClickFilter;
using audio::ClickShape;

// Taps from -12 to 12 that differ from their neighbours, so every output names the tap behind it.
ClickShape DistinctTapShape() {
  ClickShape shape{};
  for (std::size_t k = 0; k < shape.size(); ++k)
    shape[k] = static_cast<std::int8_t>((static_cast<int>(k) % 25 - 12) * 10);
  return shape;
}

TEST(ClickFilterTest, TapsAreTheClickDividedByTenTowardZero) {
  struct Case {
    std::int8_t sample;  // the file's byte minus 128
    std::int8_t tap;
  };
  const Case cases[] = {{127, 12}, {-128, -12}, {10, 1}, {9, 0}, {-9, 0}, {-10, -1}, {-1, 0}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    ClickShape shape{};
    shape[0] = c.sample;
    EXPECT_EQ(ClickFilter(shape).Taps()[0], c.tap) << int{c.sample};
  }
}

TEST(ClickFilterTest, OnePulseIsReadByTaps2To255AtOnceAndBy0And1OnItsWayOut) {
  const ClickShape shape = DistinctTapShape();
  ClickFilter filter(shape);
  const auto& taps = filter.Taps();
  std::vector<int> out;
  filter.Push(1);
  out.push_back(filter.Filter());
  for (int n = 1; n < 1100; ++n) {
    filter.Push(0);
    out.push_back(filter.Filter());
  }
  // n samples after the pulse was pushed, tap n + 2 reads it, and tap 0 and tap 1 read it 1022
  // and 1023 samples after.
  for (int n = 0; n < 1100; ++n) {
    int expected = 128;
    if (n <= 253) expected += taps[static_cast<std::size_t>(n + 2)];
    if (n == 1022) expected += taps[0];
    if (n == 1023) expected += taps[1];
    ASSERT_EQ(out[static_cast<std::size_t>(n)], expected) << "sample " << n;
  }
}

TEST(ClickFilterTest, OutputIsLimitedTo0And255) {
  struct Case {
    std::int8_t sample;
    std::uint8_t settled;
  };
  // 256 taps of +12 sum to 3072, far above 127; of -12 far below -128.
  const Case cases[] = {{127, 255}, {-128, 0}};
  for (const Case& c : cases) {
    ClickShape shape;
    shape.fill(c.sample);
    ClickFilter filter(shape);
    std::array<std::uint8_t, audio::CLICK_BLOCK_SAMPLES> block{};
    for (int n = 0; n < 4; ++n) filter.ComputeBlock(true, block);
    for (std::uint8_t sample : block) ASSERT_EQ(sample, c.settled) << int{c.sample};
  }
}

TEST(ClickFilterTest, RingStartsEmpty) {
  ClickShape shape;
  shape.fill(127);
  ClickFilter filter(shape);
  std::array<std::uint8_t, audio::CLICK_BLOCK_SAMPLES> block{};
  for (int n = 0; n < 8; ++n) {
    filter.ComputeBlock(false, block);
    for (std::uint8_t sample : block) ASSERT_EQ(sample, 128);
  }
}

}  // namespace
