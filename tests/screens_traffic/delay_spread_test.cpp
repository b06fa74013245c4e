// The delay-spread screen: the spread of the selected access point's profile as a bar, its
// history as a trace and a histogram, CLEAR DATA, and the Right key back to the multipath screen.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/messages.h"
#include "screens/delay_spread.h"
#include "support/ui_targets.h"
#include "traffic_fixture.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace traffic_test {
namespace {

using kq3test::CLEAR_DATA_TAP;
// The marker box in the footer; one tap on it adds one to markerNumber and nothing else that these
// tests can see.
constexpr gdi::Point kIncBox{220, 248};

// The product is formed before the division, since bin / 44 alone would be 0 for every bin the
// tests ask for. The result is cut to a whole pixel: bin 3 lies at 100 + 360 / 44 = 108, bin 20 at
// 154 and bin 42 at 214.
int HistogramX(int bin) { return 100 + bin * 120 / 44; }

class DelaySpreadTest : public TrafficScreenTest {
 protected:
  void SetUp() override {
    TrafficScreenTest::SetUp();
    state.SelectAp("021A2B000601", "CORP");
  }

  screens::DelaySpread& Show() {
    return ShowScreen<screens::DelaySpread>(ui::DELAY_SPREAD_CLASS, ui::SCREEN_DELAY_SPREAD);
  }

  // Indices that are not named stay zero. The frame is only recorded and marked as new here; its
  // spread reaches the history with the next Draw.
  void MeasureValues(const std::vector<std::pair<int, std::uint16_t>>& values) {
    Profile profile{};
    for (auto [index, value] : values) profile[index] = value;
    MeasureFrame(-50, profile);
  }

  // The spread the latest repaint stored.
  static std::int16_t NewestSpread(const screens::DelaySpread& screen) {
    // The index names the slot written next, so the newest value lies one before it. Adding the
    // slot count first keeps the sum from going negative: index 0 gives the last slot, where -1 %
    // DELAY_SPREAD_SLOTS would give -1.
    const int newest = (screens::DelaySpread::DelaySpreadIndex() + screens::DELAY_SPREAD_SLOTS - 1) %
                       screens::DELAY_SPREAD_SLOTS;
    return screen.DelaySpreadHistory()[newest];
  }

  static bool HistoryIsEmpty(const screens::DelaySpread& screen) {
    const auto& history = screen.DelaySpreadHistory();
    return std::all_of(history.begin(), history.end(), [](std::int16_t v) { return v == screens::EMPTY_DELAY_SPREAD; });
  }

  // Draws until every slot of the history holds the current profile's spread.
  void FillHistory(screens::DelaySpread& screen) {
    // Each Draw stores one spread, so as many draws as there are slots replace every value,
    // wherever the index stands at the start. One canvas serves them all, as its pixels are not
    // looked at.
    Canvas canvas;
    for (int i = 0; i < screens::DELAY_SPREAD_SLOTS; ++i) Draw(screen, canvas);
  }

  // Blue in the bar's column from y 0 to 84.
  static int BarTopIn(const Canvas& canvas) {
    for (int y = 0; y < 84; ++y) {
      if (canvas.At(210, y) == ui::BLUE) return y;
    }
    // The bar's foot is at y 84, so no bar and a bar of height 0 give the same answer. The tests
    // tell them apart by the stored spread: EMPTY_DELAY_SPREAD or 0.
    return 84;
  }
};

TEST_F(DelaySpreadTest, AllZeroProfileStoresAnEmptySlotAndDrawsNoBar) {
  screens::DelaySpread& screen = Show();
  // The index belongs to the class and not to one screen object, so the test takes it as it stands
  // and checks the step from there.
  const std::int16_t index = screens::DelaySpread::DelaySpreadIndex();
  Canvas canvas;
  Draw(screen, canvas);
  // The slot is used up even when there is nothing to measure; the trace moves on by one empty
  // value.
  EXPECT_EQ(screens::DelaySpread::DelaySpreadIndex(), (index + 1) % screens::DELAY_SPREAD_SLOTS);
  EXPECT_EQ(NewestSpread(screen), screens::EMPTY_DELAY_SPREAD);
  EXPECT_EQ(BarTopIn(canvas), 84);
  Canvas background;
  DrawBackground(ui::IDB_DELAY_SPREAD_BACKGROUND, background);
  EXPECT_TRUE(ShowsText(canvas, "0", {40, 45, 80, 55}, ui::WHITE, ui::NAVY, {.under = &background}));
  EXPECT_TRUE(ShowsText(canvas, "MPATH ", {170, 257, 220, 267}, ui::WHITE, ui::BLACK));
}

TEST_F(DelaySpreadTest, SingleValueHasNoSpreadAndCountsInTheFirstBin) {
  screens::DelaySpread& screen = Show();
  MeasureValues({{8, 1500}});
  Canvas canvas;
  Draw(screen, canvas);
  // A lone value gives a real spread of 0, which is counted in a bin, unlike the empty marker of
  // the test above.
  EXPECT_EQ(NewestSpread(screen), 0);
  EXPECT_EQ(BarTopIn(canvas), 84) << "a bar of height 0";
  EXPECT_GE(screen.DelaySpreadBins()[0], 1);
  EXPECT_FALSE(state.SelectedApUpdated()) << "the repaint consumed the frame";
}

TEST_F(DelaySpreadTest, EqualValuesAtNineAndTenGiveSpreadThreeAndTopEighty) {
  screens::DelaySpread& screen = Show();
  MeasureValues({{9, 800}, {10, 800}});
  FillHistory(screen);
  Canvas canvas;
  Draw(screen, canvas);
  EXPECT_EQ(NewestSpread(screen), 3);
  // Right and bottom edges are exclusive: spread 3 fills rows 80 to 83 and columns 196 to 226. The
  // four points that follow lie one pixel outside, one on each side.
  EXPECT_TRUE(IsFilled(canvas, {196, 80, 227, 84}, ui::BLUE));
  for (const gdi::Point p : {gdi::Point{210, 79}, gdi::Point{195, 82}, gdi::Point{227, 82}, gdi::Point{210, 84}})
    EXPECT_NE(canvas.At(p.x, p.y), ui::BLUE) << "(" << p.x << ", " << p.y << ")";

  // All 90 repaints in bin 3: the histogram rises to y 110 there and lies on y 200 elsewhere.
  EXPECT_EQ(screen.DelaySpreadBins()[3], 90);
  // The histogram rises one pixel for each sample from its base at y 200, so 90 samples reach y
  // 110.
  EXPECT_EQ(canvas.At(HistogramX(3), 110), ui::WHITE);
  EXPECT_EQ(canvas.At(HistogramX(20), 200), ui::WHITE);
  EXPECT_NE(canvas.At(HistogramX(20), 199), ui::WHITE);
  // The trace of 78 values runs along y 80 from x 176 leftwards.
  for (int x = 100; x < 176; ++x) EXPECT_EQ(canvas.At(x, 80), ui::DARK_RED) << x;
}

TEST_F(DelaySpreadTest, ClearDataFlattensTheHistogramAndTheTraceKeepsTheIndex) {
  screens::DelaySpread& screen = Show();
  MeasureValues({{9, 800}, {10, 800}});
  FillHistory(screen);
  Tap(CLEAR_DATA_TAP);
  EXPECT_TRUE(HistoryIsEmpty(screen)) << "the emptied history shows at the next repaint";
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";

  // With nothing to measure the history stays empty: flat histogram, trace under the base line.
  state.SelectAp("021A2B000601", "CORP");
  Tap(CLEAR_DATA_TAP);
  const std::int16_t index = screens::DelaySpread::DelaySpreadIndex();
  Canvas canvas;
  Draw(screen, canvas);
  // Storing goes on after a clearing: the index still advances, with an empty value in the slot.
  EXPECT_EQ(screens::DelaySpread::DelaySpreadIndex(), (index + 1) % screens::DELAY_SPREAD_SLOTS);
  EXPECT_TRUE(HistoryIsEmpty(screen));
  for (int bin = 0; bin < 43; ++bin) {
    EXPECT_EQ(canvas.At(HistogramX(bin), 200), ui::WHITE) << bin;
    EXPECT_NE(canvas.At(HistogramX(bin), 199), ui::WHITE) << bin;
  }
  // Empty slots are traced at y 85, one row below the bar's foot, while a spread of 3 runs along y
  // 80.
  for (int x = 100; x < 176; ++x) EXPECT_EQ(canvas.At(x, 85), ui::DARK_RED) << x;

  // Each following repaint adds one value.
  MeasureValues({{9, 800}, {10, 800}});
  Draw(screen, canvas);
  EXPECT_EQ(screen.DelaySpreadBins()[3], 1);
}

// Every repaint stores a spread, so a tap that repainted would put a sample of its own into the
// history; CLEAR DATA and INC only change state, and the histogram counts the repaints alone.
TEST_F(DelaySpreadTest, ClearDataAndIncTapsAddNoSampleOfTheirOwn) {
  screens::DelaySpread& screen = Show();
  MeasureValues({{9, 800}, {10, 800}});
  // Both counts are taken after the screen is up and the frame is measured, so a difference later
  // on can only come from the taps.
  const std::uint64_t paints = app.PaintCount();
  const std::int16_t index = screens::DelaySpread::DelaySpreadIndex();
  Tap(CLEAR_DATA_TAP);
  EXPECT_TRUE(HistoryIsEmpty(screen));
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
  Tap(kIncBox);
  Tap(kIncBox);
  EXPECT_EQ(state.Switches().markerNumber.load(), 2);
  EXPECT_EQ(screens::DelaySpread::DelaySpreadIndex(), index) << "no repaint stored a spread";
  EXPECT_TRUE(HistoryIsEmpty(screen));
  EXPECT_EQ(app.PaintCount(), paints);
  // The paint count alone would miss a repaint that was requested but not yet carried out.
  EXPECT_FALSE(screen.NeedsPaint());

  Canvas canvas;
  Draw(screen, canvas);
  // The second draw has no new frame to show and stores a sample all the same; the multipath
  // screen's level history, in contrast, waits for a new frame.
  Draw(screen, canvas);
  EXPECT_EQ(screen.DelaySpreadBins()[3], 2) << "two repaints, two samples";
  Tap(kIncBox);
  Draw(screen, canvas);
  EXPECT_EQ(screen.DelaySpreadBins()[3], 3);

  Tap(CLEAR_DATA_TAP);
  Draw(screen, canvas);
  EXPECT_EQ(screen.DelaySpreadBins()[3], 1) << "the repaint after the clearing adds one";
  EXPECT_EQ(canvas.At(HistogramX(3), 199), ui::WHITE);
  // A single sample rises one pixel, to y 199. The row above must be free of the line, or counts
  // from before the clearing would still be in the histogram.
  EXPECT_NE(canvas.At(HistogramX(3), 198), ui::WHITE);
}

TEST_F(DelaySpreadTest, TapsJustOutsideTheButtonDoNothing) {
  screens::DelaySpread& screen = Show();
  MeasureValues({{9, 800}, {10, 800}});
  FillHistory(screen);
  // Each point is one pixel beyond an edge: the button covers x 136 to 199 and y 226 to 239. The
  // two taps further down hit its opposite corners.
  for (const gdi::Point p : {gdi::Point{135, 232}, gdi::Point{200, 232}, gdi::Point{165, 225}, gdi::Point{165, 240}}) {
    Tap(p);
    EXPECT_FALSE(HistoryIsEmpty(screen)) << "(" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
  for (const gdi::Point p : {gdi::Point{136, 226}, gdi::Point{199, 239}}) {
    // The history is filled again before each tap, because after the first clearing the second
    // check would pass by itself.
    FillHistory(screen);
    Tap(p);
    EXPECT_TRUE(HistoryIsEmpty(screen)) << "(" << p.x << ", " << p.y << ") clears";
  }
}

TEST_F(DelaySpreadTest, RightReturnsToTheMultipathScreen) {
  Show();
  for (unsigned key : {window::VK_LEFT, window::VK_UP, window::VK_DOWN}) {
    Key(key);
    EXPECT_EQ(ActiveClass(), ui::DELAY_SPREAD_CLASS) << key;
  }
  // Asked before the Right key is pressed, since that key does play a sound.
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
  Key(window::VK_RIGHT);
  EXPECT_EQ(ActiveClass(), ui::MULTIPATH_CLASS);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MULTIPATH);
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u) << "ping";
  EXPECT_TRUE(state.ModesSent().empty());
}

TEST_F(DelaySpreadTest, GaugeFollowsTheProfileAsOnTheMultipathScreen) {
  screens::DelaySpread& screen = Show();
  // The value at index 8 is 300 of 3000 in all, a quality of 10 percent. At three pixels for each
  // percent the gauge rises 30 from y 235, to y 205.
  MeasureValues({{8, 300}, {0, 1350}, {16, 1350}});
  Canvas canvas;
  Draw(screen, canvas);
  EXPECT_TRUE(IsFilled(canvas, {43, 205, 73, 235}, ui::YELLOW));
  Canvas background;
  DrawBackground(ui::IDB_DELAY_SPREAD_BACKGROUND, background);
  EXPECT_EQ(canvas.At(58, 204), background.At(58, 204));
}

}  // namespace
}  // namespace traffic_test
