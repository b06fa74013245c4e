// The utilization screen: bar segments from the rate counts at both scales, stacks cut at the
// plot's top, the tuned channel's cell, the scale switched by taps, and MAIN.
#include <gtest/gtest.h>

#include <vector>

#include "gps/gps_state.h"
#include "model/board_mode.h"
#include "platform/window/messages.h"
#include "screens/utilize.h"
#include "spectrum_fixture.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace spectrum_test {
namespace {

constexpr gdi::Color kRateColours[] = {ui::BRIGHT_GREEN, ui::RED, ui::BRIGHT_BLUE, ui::BLACK};

// Channel k's bar fills the columns x + 1 to x + 15 (exclusive), x = 25 + 15 (k - 1).
constexpr int BarLeft(int channel) { return 26 + 15 * (channel - 1); }
constexpr int BarRight(int channel) { return BarLeft(channel) + 14; }

class UtilizeTest : public SpectrumScreenTest {
 protected:
  void SetUp() override {
    SpectrumScreenTest::SetUp();
    utilize = &ShowScreen<screens::Utilize>(ui::UTILIZE_CLASS, ui::SCREEN_UTILIZE);
  }
  void SetCount(int rate, int channel, std::uint32_t count) { state.Measured().airtime[rate][channel] = count; }
  void Repaint() { Draw(*utilize, canvas); }
  void Tap(gdi::Point point) { utilize->OnLButtonDown(0, point); }

  // The rows of channel's bar, read in its middle column from the bottom up: the first y that is
  // not `colour`, going up from `from`.
  int TopOfColour(int channel, gdi::Color colour, int from) const {
    const int x = (BarLeft(channel) + BarRight(channel)) / 2;
    int y = from;
    while (y > 0 && canvas.At(x, y - 1) == colour) --y;
    return y;
  }
  // The whole width of the bar shows colour on row y, and nothing of it on the neighbours.
  bool RowIs(int channel, int y, gdi::Color colour) const {
    for (int x = BarLeft(channel); x < BarRight(channel); ++x) {
      if (canvas.At(x, y) != colour) return false;
    }
    return true;
  }

  screens::Utilize* utilize = nullptr;
  Canvas canvas;
};

TEST_F(UtilizeTest, SegmentHeightsFollowTheCountsAtBothScales) {
  struct Case {
    const char* name;
    int rate;
    std::uint32_t count;
    std::int16_t scale;
    int top;  // the segment covers y top to 209; 210 for no segment
  };
  const Case cases[] = {
      {"1 Mb of 12500 is 10 %", 0, 12500, screens::SCALE_FULL, 195},
      {"the same at 10 % fills the column", 0, 12500, screens::SCALE_TENTH, 60},
      {"2 Mb of 2500 is one pixel", 1, 2500, screens::SCALE_FULL, 209},
      {"2 Mb below 2500 shows nothing", 1, 2499, screens::SCALE_FULL, 210},
      {"5.5 Mb of 275000 is 40 %", 2, 275000, screens::SCALE_FULL, 150},
      {"11 Mb of 110000 at 10 % is 8 %", 3, 110000, screens::SCALE_TENTH, 90},
      {"a count past 16 bits is taken whole", 0, 70000, screens::SCALE_FULL, 126},
      {"the largest count is still cut at the top", 0, 0xFFFFFFFF, screens::SCALE_FULL, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.Measured().airtime[c.rate][5] = c.count;
    if (utilize->ScaleMode() != c.scale) Tap({120, 120});
    Repaint();
    const gdi::Color colour = kRateColours[c.rate];
    if (c.top < 210) {
      EXPECT_TRUE(RowIs(5, 209, colour));
      EXPECT_TRUE(RowIs(5, c.top, colour));
      EXPECT_FALSE(RowIs(5, c.top - 1, colour));
      EXPECT_EQ(TopOfColour(5, colour, 209), c.top);
      EXPECT_NE(canvas.At(BarLeft(5) - 1, 205), colour);  // the column's sky-blue line stays
      EXPECT_NE(canvas.At(BarRight(5), 205), colour);
    } else {
      EXPECT_FALSE(RowIs(5, 209, colour));
    }
    state.Measured().airtime[c.rate][5] = 0;
  }
}

TEST_F(UtilizeTest, StacksEndAtTheTopOfThePlot) {
  SetCount(0, 3, 100000);  // 80 %: 120 pixels, 90 to 210
  SetCount(1, 3, 100000);  // 40 %: 60 more pixels, of which 60 to 90 show
  SetCount(2, 3, 550000);  // 80 %: nothing left to show
  Repaint();
  EXPECT_EQ(TopOfColour(3, ui::BRIGHT_GREEN, 209), 90);
  EXPECT_EQ(TopOfColour(3, ui::RED, 89), 60);
  EXPECT_TRUE(RowIs(3, 60, ui::RED));
  EXPECT_FALSE(RowIs(3, 59, ui::RED));
  for (int y = 40; y < 215; ++y) EXPECT_NE(canvas.At(BarLeft(3) + 5, y), ui::BRIGHT_BLUE) << y;
}

TEST_F(UtilizeTest, AChannelWithoutTrafficShowsNoBar) {
  SetCount(0, 4, 12500);
  Repaint();
  for (int rate = 0; rate < 4; ++rate) EXPECT_FALSE(RowIs(7, 209, kRateColours[rate])) << rate;
  EXPECT_TRUE(RowIs(7, 200, ui::WHITE));
  EXPECT_TRUE(RowIs(4, 209, ui::BRIGHT_GREEN));
}

TEST_F(UtilizeTest, TheTunedChannelsCellIsHighlighted) {
  state.Measured().tunedChannel = 11;
  Repaint();
  for (gdi::Point inside : {gdi::Point{171, 23}, gdi::Point{186, 23}, gdi::Point{171, 43}, gdi::Point{186, 43}})
    EXPECT_EQ(canvas.At(inside.x, inside.y), ui::DARK_GREEN) << inside.x << ", " << inside.y;
  EXPECT_EQ(canvas.At(169, 42), ui::WHITE);
  EXPECT_EQ(canvas.At(188, 42), ui::WHITE);
  EXPECT_TRUE(ShowsText(canvas, "11", {172, 25, 186, 40}, {ui::WHITE, ui::DARK_GREEN, TextFont::ContextDefault}));
  EXPECT_TRUE(ShowsText(canvas, "10", {155, 25, 169, 40}, {ui::BLACK, ui::WHITE, TextFont::ContextDefault}));
}

TEST_F(UtilizeTest, TapsSwitchTheScaleAndItsLabels) {
  constexpr TextLook kLabel{ui::BLACK, ui::WHITE, TextFont::Small};
  Repaint();
  EXPECT_TRUE(ShowsText(canvas, "100", {5, 54, 29, 64}, kLabel));
  EXPECT_TRUE(ShowsText(canvas, "UTILIZATION (%)(Tap Grid for 10% Mode)", {20, 45, 230, 58}, kLabel));
  Tap({5, 5});
  EXPECT_EQ(utilize->ScaleMode(), screens::SCALE_TENTH);
  Repaint();
  EXPECT_TRUE(ShowsText(canvas, "10", {5, 54, 29, 64}, kLabel));
  EXPECT_TRUE(ShowsText(canvas, "5", {5, 129, 29, 139}, kLabel));
  EXPECT_TRUE(ShowsText(canvas, "UTILIZATION (%)(Tap Grid for 100% Mode)", {20, 45, 230, 58}, kLabel));
  Tap({239, 269});
  EXPECT_EQ(utilize->ScaleMode(), screens::SCALE_FULL);
}

TEST_F(UtilizeTest, IncBoxCountsTheMarkerAndLeavesTheScale) {
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber, 1);
  EXPECT_EQ(utilize->ScaleMode(), screens::SCALE_FULL);
  gps.present = true;
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber, 1);
  EXPECT_EQ(utilize->ScaleMode(), screens::SCALE_FULL);
  gps.present = false;
  // The box's own edge is outside it: that tap switches the scale.
  Tap({205, 248});
  EXPECT_EQ(utilize->ScaleMode(), screens::SCALE_TENTH);
}

TEST_F(UtilizeTest, MainSetsTheBoardIdleAndOpensTheMainMenu) {
  utilize->OnKeyUp(window::VK_UP, 1, 0);
  EXPECT_TRUE(state.sent.empty());
  utilize->OnKeyUp(window::VK_DOWN, 1, 0);
  EXPECT_EQ(ModesSent(), std::vector<int>{model::MODE_IDLE});
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
}

}  // namespace
}  // namespace spectrum_test
