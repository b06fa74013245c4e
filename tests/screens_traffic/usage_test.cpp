// The usage screen: counters, the channel strip, the channel-share graph and the level graph,
// probed in a real framebuffer; and its Down key.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/messages.h"
#include "screens/usage.h"
#include "traffic_fixture.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace traffic_test {
namespace {

// Tenths of a point, so 10 point; the other texts here are compared at TextCheck's default of 8
// point.
constexpr int kChannelFont = 100;

// Left edge of a channel's column, the same in both graphs. Channels count from 1 and columns are
// 15 pixels apart: channel 1 starts at 25, channel 6 at 100, channel 14 at 220, which ends at the
// frame's right line, 235.
int ColumnX(int channel) { return 25 + 15 * (channel - 1); }

class UsageTest : public TrafficScreenTest {
 protected:
  screens::Usage& Show() { return ShowScreen<screens::Usage>(ui::USAGE_CLASS, ui::SCREEN_USAGE); }

  // All frames so far: count of them on each listed channel, the sum growing with every entry.
  void SetChannelFrames(const std::vector<std::pair<int, std::uint32_t>>& counts) {
    // The slots are indexed by the channel number itself. All of them are cleared first, so a test
    // can call this again without counts left from its previous call.
    std::uint32_t sum = 0;
    for (auto& slot : state.Measured().channelFrames) slot = 0;
    for (auto [channel, count] : counts) {
      state.Measured().channelFrames[channel] = count;
      sum += count;
    }
    // The sum is a field of its own, and the expected percentages are shares of it: {2, 1} and
    // {11, 2} give 3.
    state.Measured().channelFramesSum = sum;
  }
};

// The sum of channel frames is still 0 here. In that state the share graph has to stay without any
// number, while a single counted channel makes the others show "0".
TEST_F(UsageTest, BeforeAnyFrameShowsZerosFrameGridAndLabelsButNoBars) {
  Canvas canvas;
  Draw(Show(), canvas);

  for (const gdi::Rect& counter : {gdi::Rect{60, 22, 90, 32}, gdi::Rect{150, 42, 180, 52}, gdi::Rect{220, 32, 240, 42}})
    EXPECT_TRUE(ShowsText(canvas, "0", counter, ui::WHITE, ui::NAVY));
  EXPECT_TRUE(ShowsText(canvas, "TOTAL :", {5, 22, 50, 32}, ui::WHITE, ui::NAVY));
  EXPECT_TRUE(ShowsText(canvas, "DEAU:", {180, 32, 215, 42}, ui::WHITE, ui::NAVY));

  // The share graph's frame and grid, its axis labels and the channel numbers.
  EXPECT_EQ(canvas.At(25, 110), ui::BLUE);
  EXPECT_EQ(canvas.At(235, 110), ui::BLUE);
  EXPECT_EQ(canvas.At(130, 140), ui::BLUE);
  EXPECT_EQ(canvas.At(130, 80), ui::BLUE);
  int gridPixels = 0;
  // Row 95 is the grid line at 75 percent. The 207 pixels from 27 to 233 must hold between 21 and
  // 186 blue ones, which rules out both a missing line and a solid one.
  for (int x = 27; x < 234; ++x) gridPixels += canvas.At(x, 95) == ui::BLUE;
  EXPECT_GT(gridPixels, 20) << "dashed";
  EXPECT_LT(gridPixels, 207 - 20) << "dashed";
  const char* shareLabels[] = {"100", "75", "50", "25", "0"};
  for (int i = 0; i < 5; ++i) {
    // 15 pixels stand for 25 percent: "100" is centred near row 80, "75" near 95 and "0" near 140.
    const int y = 80 + 15 * i;
    // Compared left of the frame line, which the label's rectangle reaches.
    EXPECT_TRUE(ShowsText(canvas, shareLabels[i], {5, y - 6, 29, y + 4}, ui::BLACK, ui::WHITE,
                          {.probe = gdi::Rect{5, y - 6, 24, y + 4}}))
        << y;
  }
  EXPECT_TRUE(ShowsText(canvas, "1", {29, 143, 39, 153}, ui::BLACK, ui::WHITE));
  EXPECT_TRUE(ShowsText(canvas, "14", {224, 143, 234, 153}, ui::BLACK, ui::WHITE));

  // Between the frame lines only white and the blue grid: no bar and no percentage.
  for (int y = 82; y < 139; ++y) {
    for (int x = 27; x < 234; ++x) {
      const gdi::Color c = canvas.At(x, y);
      // A fatal check, so a stray bar ends the test at its first pixel instead of reporting
      // thousands.
      ASSERT_TRUE(c == ui::WHITE || c == ui::BLUE) << "(" << x << ", " << y << ")";
    }
  }
  // The level graph's labels.
  const char* levelLabels[] = {"-30", "-45", "-60", "-75", "-90"};
  for (int i = 0; i < 5; ++i) {
    // One pixel per dB: -30 lies at row 160, -60 at 190 and -90 at 220. The bar tests below take
    // their rows from this scale.
    const int y = 160 + 15 * i;
    EXPECT_TRUE(ShowsText(canvas, levelLabels[i], {5, y - 6, 29, y + 4}, ui::BLACK, ui::WHITE,
                          {.probe = gdi::Rect{5, y - 6, 24, y + 4}}))
        << y;
  }
}

TEST_F(UsageTest, CountersShowTheReceiverStateFrameCounts) {
  // Three different values, so a counter drawn in another one's place fails.
  state.Measured().totalFrames = 4321;
  state.Measured().beaconFrames = 77;
  state.Measured().dataFrames = 9;
  Canvas canvas;
  Draw(Show(), canvas);
  EXPECT_TRUE(ShowsText(canvas, "4321", {60, 22, 90, 32}, ui::WHITE, ui::NAVY));
  EXPECT_TRUE(ShowsText(canvas, "77", {60, 32, 90, 42}, ui::WHITE, ui::NAVY));
  EXPECT_TRUE(ShowsText(canvas, "9", {150, 32, 180, 42}, ui::WHITE, ui::NAVY));
}

TEST_F(UsageTest, EverythingOnChannelSixFillsItsBarAndLeavesZerosElsewhere) {
  SetChannelFrames({{6, 500}});
  Canvas canvas;
  Draw(Show(), canvas);

  const int x6 = ColumnX(6);
  // 500 of 500 frames is 100 percent, 60 rows up from 140 to row 80. The bar takes 14 of the
  // column's 15 pixels; right and bottom edges of a rectangle are exclusive.
  EXPECT_TRUE(IsFilled(canvas, {x6, 81, x6 + 14, 139}, ui::BRIGHT_GREEN));
  EXPECT_EQ(canvas.At(x6 + 7, 80), ui::BRIGHT_GREEN) << "the bar reaches the frame's top";
  EXPECT_NE(canvas.At(x6 + 14, 110), ui::BRIGHT_GREEN);
  EXPECT_NE(canvas.At(x6 - 1, 110), ui::BRIGHT_GREEN);
  EXPECT_TRUE(ShowsText(canvas, "100", {x6 + 1, 66, x6 + 14, 76}, ui::BLACK, ui::WHITE));
  // Channels 5 and 7 touch the full column, 2 and 14 lie further off. Their "0" stands where a bar
  // of no height puts it, 14 rows above 140.
  for (int n : {2, 5, 7, 14}) {
    const int x = ColumnX(n);
    EXPECT_TRUE(ShowsText(canvas, "0", {x + 1, 126, x + 14, 136}, ui::BLACK, ui::WHITE)) << n;
    EXPECT_EQ(canvas.At(x + 7, 138), ui::WHITE) << n << ": no visible bar";
  }
}

TEST_F(UsageTest, ShareColoursChangeJustAboveEachThreshold) {
  struct Case {
    std::uint32_t percent;
    gdi::Color color;
  };
  // Each limit is tested from both sides: 76 is above 75 and green, 75 itself is still blue.
  // Rounding gives both shares of a pair the same bar height, so the colour alone tells them
  // apart.
  const Case cases[] = {{76, ui::BRIGHT_GREEN}, {75, ui::BRIGHT_BLUE}, {51, ui::BRIGHT_BLUE},
                        {50, ui::RED},          {26, ui::RED},         {25, ui::BLACK}};
  screens::Usage& usage = Show();
  const int x = ColumnX(3);
  for (const Case& c : cases) {
    // Channel 9 takes the rest, which keeps the sum at 100 and makes the count equal the
    // percentage.
    SetChannelFrames({{3, c.percent}, {9, 100 - c.percent}});
    Canvas canvas;
    Draw(usage, canvas);
    // Whole-number division drops the fraction: 76 * 60 / 100 is 45, so the top is row 95, as it
    // is for 75.
    const int top = 140 - static_cast<int>(c.percent) * 60 / 100;
    EXPECT_TRUE(IsFilled(canvas, {x, top, x + 14, 140}, c.color)) << c.percent;
    EXPECT_NE(canvas.At(x + 7, top - 1), c.color) << c.percent;
    EXPECT_TRUE(ShowsText(canvas, std::to_string(c.percent), {x + 1, top - 14, x + 14, top - 4}, ui::BLACK, ui::WHITE))
        << c.percent;
  }
}

TEST_F(UsageTest, OneOfThreeFramesGivesThirtyThreePercentWithItsTopAt121) {
  screens::Usage& usage = Show();
  // The graph without bars: where a percentage is written over the grid.
  Canvas empty;
  // Has to be drawn before the counts are set, or it would hold bars and numbers itself. The "33"
  // in rows 107 to 116 crosses the grid line at 110, and the "66" in rows 87 to 96 the one at 95.
  Draw(usage, empty);
  SetChannelFrames({{2, 1}, {11, 2}});
  Canvas canvas;
  Draw(usage, canvas);
  const int x = ColumnX(2);
  // The height comes from the percentage already cut to a whole number: 1 of 3 is 33, 33 * 60 /
  // 100 is 19, and 140 - 19 is 121. An exact third would be 20 rows and would colour row 120,
  // which the next check excludes.
  EXPECT_TRUE(IsFilled(canvas, {x, 121, x + 14, 140}, ui::RED));
  EXPECT_EQ(canvas.At(x + 7, 120), ui::WHITE);
  EXPECT_TRUE(ShowsText(canvas, "33", {x + 1, 107, x + 14, 117}, ui::BLACK, ui::WHITE, {.under = &empty}));
  // 2 of 3: 66 percent, top 140 - 39.
  const int x11 = ColumnX(11);
  EXPECT_TRUE(IsFilled(canvas, {x11, 101, x11 + 14, 140}, ui::BRIGHT_BLUE));
  EXPECT_TRUE(ShowsText(canvas, "66", {x11 + 1, 87, x11 + 14, 97}, ui::BLACK, ui::WHITE, {.under = &empty}));
}

TEST_F(UsageTest, TunedChannelCellIsDarkRedWithWhiteNumber) {
  screens::Usage& usage = Show();
  struct Case {
    std::uint8_t tuned;
    gdi::Rect cell;
    const char* number;
    gdi::Rect neighbourText;
    const char* neighbour;
  };
  // The two ends of the strip, each with the one neighbour it has.
  const Case cases[] = {
      {1, {1, 55, 18, 70}, "01", {19, 56, 33, 69}, "02"},
      {14, {222, 55, 239, 70}, "14", {206, 56, 220, 69}, "13"},
  };
  for (const Case& c : cases) {
    state.Measured().tunedChannel = c.tuned;
    Canvas canvas;
    Draw(usage, canvas);
    // The text area leaves out the cell's last row, 69, which is checked for the fill colour
    // separately below.
    const gdi::Rect text{c.cell.left + 1, 56, c.cell.right - 2, 69};
    EXPECT_TRUE(ShowsText(canvas, c.number, text, ui::WHITE, ui::DARK_RED, {.tenthsOfPoint = kChannelFont})) << int{c.tuned};
    EXPECT_TRUE(ShowsText(canvas, c.neighbour, c.neighbourText, ui::DARK_RED, ui::WHITE, {.tenthsOfPoint = kChannelFont})) << int{c.tuned};
    EXPECT_TRUE(IsFilled(canvas, {c.cell.left, 69, c.cell.right, 70}, ui::DARK_RED)) << int{c.tuned};
    // Just outside the cell: the next cell's white, or the white beyond the strip's end.
    EXPECT_EQ(canvas.At(c.cell.right, 69), ui::WHITE) << int{c.tuned};
  }
}

// The column's 15 pixels divided by the number of records, without the remainder: 2 records get 7
// pixels each, 16 get 0.
struct BarsCase {
  int records;
  int width;
};

class UsageBarsTest : public UsageTest, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(UsageBarsTest, AccessPointsOnAChannelShareItsColumnInTurnColours) {
  const BarsCase c = GetParam();
  constexpr int kChannel = 9;
  for (int i = 0; i < c.records; ++i) AddRecord(kChannel, -60);
  AddRecord(kChannel + 1, -50);  // a neighbour's record stays in its own column
  Canvas canvas;
  Draw(Show(), canvas);

  const gdi::Color colours[] = {ui::RED, ui::BRIGHT_GREEN, ui::BRIGHT_BLUE, ui::BLACK};
  const int x = ColumnX(kChannel);
  // A width of 0 means that no bar is expected at all, however many records there are.
  const int drawn = c.width == 0 ? 0 : c.records;
  for (int i = 0; i < drawn; ++i) {
    // -60 dBm reaches from row 190 down to 220. The four colours repeat, so bar 4 is red again.
    // Bars are expected to cover the column line at x.
    EXPECT_TRUE(IsFilled(canvas, {x + i * c.width, 190, x + (i + 1) * c.width, 220}, colours[i % 4])) << "bar " << i;
    EXPECT_NE(canvas.At(x + i * c.width, 189), colours[i % 4]) << "bar " << i << " ends at -60 dBm";
  }
  // What the bars leave of the column stays white, between the two-pixel column lines (x - 1 and
  // x, x + 14 and x + 15).
  for (int px = std::max(x + 1, x + drawn * c.width); px < x + 14; ++px) EXPECT_EQ(canvas.At(px, 200), ui::WHITE) << px;
  // Two bars of 7 stop at x + 13 and leave the line at x + 14 visible. A full 15 pixels paint over
  // it.
  if (drawn * c.width < 15) {
    EXPECT_EQ(canvas.At(x + 14, 200), ui::BLUE);
  }
  // The neighbour is alone on its channel, so it is one wide red bar, and -50 dBm puts its top at
  // row 180.
  EXPECT_TRUE(IsFilled(canvas, {ColumnX(kChannel + 1) + 2, 180, ColumnX(kChannel + 1) + 14, 220}, ui::RED));
}

INSTANTIATE_TEST_SUITE_P(Counts, UsageBarsTest,
                         ::testing::Values(BarsCase{1, 15}, BarsCase{2, 7}, BarsCase{5, 3}, BarsCase{15, 1},
                                           BarsCase{16, 0}),
                         [](const ::testing::TestParamInfo<BarsCase>& param) { return std::to_string(param.param.records) + "Records"; });

// By the scale of one row per dB, -20 dBm ends at row 150, ten rows above the frame's top at 160:
// strong levels are not cut off there. -95 lies below the scale's lowest value, -90.
TEST_F(UsageTest, StrongLevelRisesAboveTheFrameAndWeakOneDrawsNothing) {
  AddRecord(4, -20);
  AddRecord(12, -95);
  Canvas canvas;
  Draw(Show(), canvas);
  const int x = ColumnX(4);
  EXPECT_TRUE(IsFilled(canvas, {x + 2, 150, x + 14, 220}, ui::RED));
  EXPECT_EQ(canvas.At(x + 1, 149), ui::WHITE);
  const int weak = ColumnX(12);
  for (int y = 162; y < 219; ++y) EXPECT_NE(canvas.At(weak + 7, y), ui::RED) << y;
}

TEST_F(UsageTest, DownReturnsToTheMainMenuWithTheBoardIdle) {
  Show();
  Key(window::VK_DOWN);
  EXPECT_EQ(ActiveClass(), ui::MAIN_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
  // Showing the screen cleared the record of sent messages, so this single mode 0 comes from the
  // key.
  EXPECT_EQ(state.ModesSent(), std::vector<int>{0});
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
}

TEST_F(UsageTest, OtherKeysDoNothing) {
  Show();
  for (unsigned key : {window::VK_LEFT, window::VK_UP, window::VK_RIGHT}) {
    Key(key);
    EXPECT_EQ(ActiveClass(), ui::USAGE_CLASS) << key;
  }
  // Asked once after all three keys, since both the sent messages and the sound add up over the
  // loop.
  EXPECT_TRUE(state.ModesSent().empty());
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
}

TEST_F(UsageTest, IncTapRaisesTheMarker) {
  Show();
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber.load(), 1);
  // A tap 15 pixels further left misses the button, so the number must stay as the first tap left
  // it.
  Tap({205, 248});
  EXPECT_EQ(state.Switches().markerNumber.load(), 1);
}

}  // namespace
}  // namespace traffic_test
