// The channel spectrum: its centre and channel readouts from the sweep, the marker's readings
// across the 64 samples, its own traces 4 to 6, and ALL CH back to the band screen as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "model/board_mode.h"
#include "platform/window/messages.h"
#include "screens/spectrum.h"
#include "screens/spectrum_ch.h"
#include "spectrum_fixture.h"
#include "support/ui_targets.h"
#include "ui/colors.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace spectrum_test {
namespace {

using screens::ChannelSampleX;
using screens::LevelY;

// Drives the channel screen with stored sweeps, taps and keys, then checks the pixels it draws and
// the state it keeps. Each test starts with both spectrum screens already made by the frame, the
// channel one active. A sweep is stored first and the screen painted after it, since the checks
// read the canvas of the latest paint. Readouts are compared with reference text drawn in the same
// rectangle, font and colours.
constexpr gdi::Rect kMarkerFrequencyText{0, 20, 119, 35};
constexpr gdi::Rect kMarkerLevelText{120, 20, 240, 35};
constexpr gdi::Rect kCentreText{0, 185, 240, 200};
constexpr TextLook kReadout{ui::WHITE, ui::BLACK, TextFont::Bold12};
using kq3test::LiveSwitchTap;
using kq3test::PEAK_SEARCH_TAP;

class SpectrumChTest : public SpectrumScreenTest {
 protected:
  // The base SetUp comes first because ShowScreen needs its frame. The band screen is shown before
  // the channel screen, so the latter ends up active, while band still points to a view the tests
  // go back to.
  void SetUp() override {
    SpectrumScreenTest::SetUp();
    band = &ShowScreen<screens::Spectrum>(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
    channel = &ShowScreen<screens::SpectrumCh>(ui::SPECTRUM_CH_CLASS, ui::SCREEN_SPECTRUM_CH);
  }
  void Repaint() { Draw(*channel, canvas); }
  // A sweep of the channel with one sample standing out, then a peak search onto it.
  void SearchPeakAt(std::uint8_t ch, int index) {
    std::vector<std::int16_t> sweep(64, -90 * kDbm);
    sweep[index] = -42 * kDbm;
    StoreChannelSweep(ch, sweep);
    channel->OnLButtonDown(0, PEAK_SEARCH_TAP);
    Repaint();
  }

  screens::Spectrum* band = nullptr;
  screens::SpectrumCh* channel = nullptr;
  Canvas canvas;
};

TEST_F(SpectrumChTest, CentreAndChannelComeFromTheSweep) {
  struct Case {
    std::uint8_t channel;
    const char* text;
  };
  // Channels 1 and 6 follow the 5 MHz grid, 2407 + 5 * 6 = 2437, but channel 14 does not: the grid
  // would give 2477, and the readout must say 2484.
  const Case cases[] = {{14, "Ctr: 2484 MHz   Span: 22 MHz  Channel 14"},
                        {1, "Ctr: 2412 MHz   Span: 22 MHz  Channel 1"},
                        {6, "Ctr: 2437 MHz   Span: 22 MHz  Channel 6"}};
  for (const Case& c : cases) {
    StoreChannelSweepOf(c.channel, -70 * kDbm);
    Repaint();
    EXPECT_TRUE(ShowsText(canvas, c.text, kCentreText, kReadout)) << int{c.channel};
  }
}

TEST_F(SpectrumChTest, MarkerStartsOnTheCentreSample) {
  StoreChannelSweepOf(6, -55 * kDbm);
  Repaint();
  EXPECT_EQ(channel->MarkerIndex(), 32);
  EXPECT_TRUE(ShowsText(canvas, "Marker: 2437 MHz", kMarkerFrequencyText, kReadout));
  EXPECT_TRUE(ShowsText(canvas, "-55 dBm", kMarkerLevelText, kReadout));
}

TEST_F(SpectrumChTest, MarkerReadsEachSamplesFrequency) {
  struct Case {
    int index;
    const char* text;
  };
  // The 64 samples share the 22 MHz span, 0.34375 MHz each, starting 11 MHz below the centre. For
  // channel 6 sample 0 is at 2426, sample 32 at 2437, and sample 63 at 2447.66, which is cut to
  // 2447 and not rounded.
  const Case cases[] = {{0, "Marker: 2426 MHz"}, {32, "Marker: 2437 MHz"}, {63, "Marker: 2447 MHz"}};
  for (const Case& c : cases) {
    SearchPeakAt(6, c.index);
    EXPECT_EQ(channel->MarkerIndex(), c.index);
    EXPECT_TRUE(ShowsText(canvas, c.text, kMarkerFrequencyText, kReadout)) << c.index;
    EXPECT_TRUE(ShowsText(canvas, "-42 dBm", kMarkerLevelText, kReadout)) << c.index;
  }
}

TEST_F(SpectrumChTest, LastSampleIsDrawnAtX227) {
  EXPECT_EQ(ChannelSampleX(63), 227);
  SearchPeakAt(6, 63);
  // The trace climbs to the sample and the diamond stands on it.
  EXPECT_EQ(canvas.At(227, LevelY(-42)), ui::WHITE);
  // The diamond's lowest point is the sample, so one pixel up its edge is one pixel to the left.
  EXPECT_EQ(canvas.At(226, LevelY(-42) - 1), ui::WHITE);
  EXPECT_EQ(canvas.At(ChannelSampleX(62), LevelY(-90)), ui::SKY_BLUE);
}

TEST_F(SpectrumChTest, RowTwoMakesTraceFiveLiveAndLeavesTheBandScreenAlone) {
  // Panel rows count from 1 while this screen's traces start at 4, so row 2 is trace 5. Making it
  // live also ends trace 4's turn.
  channel->OnLButtonDown(0, LiveSwitchTap(2));
  EXPECT_FALSE(channel->Traces().traceLive[4]);
  EXPECT_TRUE(channel->Traces().traceLive[5]);
  EXPECT_FALSE(channel->Traces().traceLive[6]);
  EXPECT_TRUE(band->Traces().traceLive[1]);
  EXPECT_FALSE(band->Traces().traceLive[2]);
}

TEST_F(SpectrumChTest, AllChannelsReturnsToTheBandScreenAsItWasLeft) {
  StoreBandSweepOf(-66 * kDbm);
  frame.SwitchScreen(ui::SPECTRUM_CLASS, ui::NAVIGATION_VIEW_ID, ui::SCREEN_SPECTRUM);
  // Moves the shade from channel 1 to 2, a value that differs from the start, so a band screen
  // that was rebuilt would be noticed.
  band->ChannelUp();
  Canvas bandCanvas;
  Draw(*band, bandCanvas);
  frame.SwitchScreen(ui::SPECTRUM_CH_CLASS, ui::NAVIGATION_VIEW_ID, ui::SCREEN_SPECTRUM_CH);
  // Drops what was sent so far, so the mode list below holds just what the key causes.
  state.sent.clear();

  channel->OnKeyUp(window::VK_DOWN, 1, 0);
  EXPECT_EQ(ModesSent(), std::vector<int>{model::MODE_BAND_SPECTRUM});
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_SPECTRUM);
  EXPECT_EQ(frame.GetActiveView(), band);
  EXPECT_EQ(band->ShadeChannel(), 2);
  EXPECT_EQ(band->Traces().traces[1][100], -66);

  // Other keys do nothing here.
  frame.SwitchScreen(ui::SPECTRUM_CH_CLASS, ui::NAVIGATION_VIEW_ID, ui::SCREEN_SPECTRUM_CH);
  state.sent.clear();
  for (unsigned key : {window::VK_LEFT, window::VK_RIGHT, window::VK_UP}) channel->OnKeyUp(key, 1, 0);
  EXPECT_TRUE(state.sent.empty());
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_SPECTRUM_CH);
}

TEST_F(SpectrumChTest, RowsAreFramedWhole) {
  Repaint();
  for (int row = 0; row < 3; ++row) {
    // Rows are 12 pixels apart and 10 tall: row 0 covers y 202 to 211, and the next starts at 214.
    // So top + 9 is the frame's lower edge and top + 10 is already in the gap.
    const int top = 202 + 12 * row;
    EXPECT_EQ(canvas.At(60, top + 5), ui::BLACK) << row;
    EXPECT_EQ(canvas.At(234, top + 5), ui::BLACK) << row;
    EXPECT_EQ(canvas.At(115, top), ui::BLACK) << row;
    EXPECT_EQ(canvas.At(115, top + 9), ui::BLACK) << row;
    EXPECT_NE(canvas.At(115, top + 10), ui::BLACK) << row;
  }
  EXPECT_EQ(canvas.At(115, 207), ui::SKY_BLUE);
}

}  // namespace
}  // namespace spectrum_test
