// The selected access point's per-rate windows: packet error rate and share of use over its last
// 1024 frames.
#include "model/selected_ap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using model::RATE_11MBPS;
using model::RATE_1MBPS;
using model::RATE_OTHER;
using model::RecordSelectedApFrame;
using model::SelectedApTracking;

// Feeds runs of received frames through RecordSelectedApFrame and checks the error and usage
// percentages that come out for one rate. A case lists its Burst entries oldest first, because the
// windows keep the newest 1024 frames and the order decides which ones are pushed out. Each test
// starts from a new SelectedApTracking, so no counts carry over. The parameterised suite reads the
// percentages, while the two plain tests read the counts and ring positions behind them.
struct Burst {
  int rate;
  // 1 for an intact frame, 0 for a damaged one that adds to the error rate.
  uint8_t frameValid;
  int frames;
};

struct WindowCase {
  std::string name;
  std::vector<Burst> bursts;
  int rate;
  double perPercent;
  // Share among the frames of all rates, so it falls when other rates arrive.
  double usePercent;
};

class RateWindows : public testing::TestWithParam<WindowCase> {};

TEST_P(RateWindows, GiveTheStatisticsOfTheLastFrames) {
  auto tracking = std::make_unique<SelectedApTracking>();
  const uint16_t profile[model::PROFILE_POINTS] = {};
  for (const Burst& run : GetParam().bursts) {
    for (int i = 0; i < run.frames; ++i) RecordSelectedApFrame(*tracking, -50, profile, run.rate, run.frameValid);
  }
  const model::RateStats& stats = tracking->selectedAp.rateStats[GetParam().rate];
  EXPECT_DOUBLE_EQ(stats.perPercent, GetParam().perPercent);
  EXPECT_DOUBLE_EQ(stats.usePercent, GetParam().usePercent);
}

// quarter_damaged holds 100 frames, so the divisor is the number held and not 1024: 25 * 100 / 100
// = 25. In then_1024_fast_slow the 1536 fast frames push all 512 slow ones out of the shared
// window, and the slow share drops to 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, RateWindows,
    testing::Values(
        // 10 errors among the last 1024: 1000 / 1024 is 0 in whole numbers.
        WindowCase{"valid_1024_then_10_damaged", {{RATE_11MBPS, 1, 1024}, {RATE_11MBPS, 0, 10}}, RATE_11MBPS, 0.0, 100.0},
        WindowCase{"quarter_damaged", {{RATE_11MBPS, 1, 75}, {RATE_11MBPS, 0, 25}}, RATE_11MBPS, 25.0, 100.0},
        WindowCase{"damaged_leave_the_window_again", {{RATE_1MBPS, 0, 100}, {RATE_1MBPS, 1, 1024}}, RATE_1MBPS, 0.0, 100.0},
        WindowCase{"all_damaged", {{RATE_1MBPS, 0, 1500}}, RATE_1MBPS, 100.0, 100.0},
        WindowCase{"half_and_half_slow", {{RATE_1MBPS, 1, 512}, {RATE_11MBPS, 1, 512}}, RATE_1MBPS, 0.0, 50.0},
        WindowCase{"half_and_half_fast", {{RATE_1MBPS, 1, 512}, {RATE_11MBPS, 1, 512}}, RATE_11MBPS, 0.0, 50.0},
        WindowCase{"then_1024_fast_slow", {{RATE_1MBPS, 1, 512}, {RATE_11MBPS, 1, 1536}}, RATE_1MBPS, 0.0, 0.0},
        WindowCase{"then_1024_fast_fast", {{RATE_1MBPS, 1, 512}, {RATE_11MBPS, 1, 1536}}, RATE_11MBPS, 0.0, 100.0},
        WindowCase{"other_rate_takes_a_share", {{RATE_OTHER, 0, 1}, {RATE_11MBPS, 1, 3}}, RATE_11MBPS, 0.0, 75.0}),
    modeltest::CaseName());

TEST(RateWindow, OtherRateHasNoErrorWindowButIsCounted) {
  auto tracking = std::make_unique<SelectedApTracking>();
  const uint16_t profile[model::PROFILE_POINTS] = {};
  RecordSelectedApFrame(*tracking, -50, profile, RATE_OTHER, 0);
  EXPECT_EQ(tracking->selectedAp.rateStats[RATE_OTHER].windowCount, 1u);
  EXPECT_EQ(tracking->selectedAp.rateStats[RATE_OTHER].errorCount, 0u);
  for (const model::RateWindow& w : tracking->rateWindows) EXPECT_EQ(w.count, 0);
  EXPECT_EQ(tracking->allRateWindow.count, 1);
}

TEST(RateWindow, RingHoldsTheNewest1024AndWraps) {
  auto tracking = std::make_unique<SelectedApTracking>();
  const uint16_t profile[model::PROFILE_POINTS] = {};
  // 1030 - 1024 = 6, so exactly the six damaged frames are overwritten.
  for (int i = 0; i < 1030; ++i) RecordSelectedApFrame(*tracking, -50, profile, RATE_1MBPS, i < 6 ? 0 : 1);
  const model::RateWindow& w = tracking->rateWindows[RATE_1MBPS];
  EXPECT_EQ(w.count, 1024);
  // In a full ring the next slot to write is also the oldest.
  EXPECT_EQ(w.oldest, 6);
  EXPECT_EQ(w.next, 6);
  EXPECT_EQ(tracking->selectedAp.rateStats[RATE_1MBPS].errorCount, 0u);
  // This total keeps growing after the window is full.
  EXPECT_EQ(tracking->selectedAp.frames, 1030u);
}

}  // namespace
