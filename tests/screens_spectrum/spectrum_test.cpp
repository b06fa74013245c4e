// The band spectrum drawn into a real framebuffer and driven by its keys and taps: the shade, the
// stored samples and where they are drawn, the marker and PEAK SEARCH, live, frozen and hidden
// traces, and the board commands of SINGLE and MAIN.
#include <gtest/gtest.h>

#include <vector>

#include "gps/gps_state.h"
#include "model/board_mode.h"
#include "platform/window/messages.h"
#include "screens/spectrum.h"
#include "screens/spectrum_ch.h"
#include "spectrum_fixture.h"
#include "support/ui_targets.h"
#include "ui/colors.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace spectrum_test {
namespace {

using screens::BandSampleX;
using screens::LevelY;

// Stores sweeps, works the screen through taps, keys or the frame's commands, and then checks
// trace values, board messages and pixels. Storing a sweep does not by itself change what the
// canvas shows, so a Repaint comes between a sweep and the checks on it. The same stored sweep can
// be taken again by a later paint, which several tests use after flipping a switch. Trace rows are
// indexed from 1, and trace 1 is the one that starts live and visible.
constexpr gdi::Rect kMarkerFrequencyText{0, 20, 119, 35};
constexpr gdi::Rect kMarkerLevelText{120, 20, 240, 35};
constexpr gdi::Rect kSpanText{0, 185, 240, 200};
// ShowsText matches whole character cells, so a wrong font or background fails as surely as wrong
// digits.
constexpr TextLook kReadout{ui::WHITE, ui::BLACK, TextFont::Bold12};

// Taps on the panel, at the middle of each switch.
using kq3test::LiveSwitchTap;
using kq3test::PEAK_SEARCH_TAP;
using kq3test::PeakHoldSwitchTap;
using kq3test::VisibleSwitchTap;

class SpectrumTest : public SpectrumScreenTest {
 protected:
  void SetUp() override {
    SpectrumScreenTest::SetUp();
    spectrum = &ShowScreen<screens::Spectrum>(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
  }
  void Tap(gdi::Point point) { spectrum->OnLButtonDown(0, point); }
  void Key(unsigned virtualKey) { spectrum->OnKeyUp(virtualKey, 1, 0); }
  void Repaint() { Draw(*spectrum, canvas); }
  const std::int16_t* Trace(int t) const { return spectrum->Traces().traces[t]; }

  screens::Spectrum* spectrum = nullptr;
  Canvas canvas;
};

TEST_F(SpectrumTest, ShadeCoversTheChannelsTwentyTwoMegahertz) {
  struct Case {
    int channel;
    gdi::Rect shade;
  };
  // Channel 6 is centred 25 MHz above channel 1 and its shade starts 55 pixels further right,
  // which is 2.2 pixels per MHz. The 22 MHz of a channel therefore come to 48 pixels, as in 22 to
  // 70.
  const Case cases[] = {{1, {22, 40, 70, 180}}, {6, {77, 40, 125, 180}}, {14, {180, 40, 228, 180}}};
  StoreBandSweepOf(-100 * kDbm);  // the trace lies on the floor, just under the shade
  for (const Case& c : cases) {
    while (spectrum->ShadeChannel() > c.channel) spectrum->ChannelDown();
    while (spectrum->ShadeChannel() < c.channel) spectrum->ChannelUp();
    Repaint();
    const gdi::Rect& r = c.shade;
    // Right and bottom are exclusive, so the last shaded pixels are at right - 1 and bottom - 1.
    // The four corners and one point in the middle are probed.
    for (gdi::Point inside : {gdi::Point{r.left, r.top}, gdi::Point{r.right - 1, r.top},
                              gdi::Point{r.left, r.bottom - 1}, gdi::Point{r.right - 1, r.bottom - 1},
                              gdi::Point{(r.left + r.right) / 2, 100}}) {
      EXPECT_EQ(canvas.At(inside.x, inside.y), ui::GREY) << "channel " << c.channel << " at " << inside.x << ", " << inside.y;
    }
    // One step past each side, with r.right and r.bottom themselves counting as outside.
    for (gdi::Point outside : {gdi::Point{r.left - 1, 100}, gdi::Point{r.right, 100},
                               gdi::Point{r.left + 10, r.top - 1}, gdi::Point{r.left + 10, r.bottom}}) {
      EXPECT_NE(canvas.At(outside.x, outside.y), ui::GREY) << "channel " << c.channel << " at " << outside.x << ", " << outside.y;
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, "Ctr: 2450 MHz   Span: 100 MHz  Shade: Ch#%d", c.channel);
    EXPECT_TRUE(ShowsText(canvas, caption, kSpanText, kReadout));
  }
}

TEST_F(SpectrumTest, LeftAndRightStopAtTheBandsEnds) {
  Key(window::VK_LEFT);
  EXPECT_EQ(spectrum->ShadeChannel(), 1);
  // From channel 1 it takes 13 steps to reach 14, so the remaining presses must leave the shade
  // where it is instead of wrapping round.
  for (int i = 0; i < 20; ++i) Key(window::VK_RIGHT);
  EXPECT_EQ(spectrum->ShadeChannel(), 14);
  Key(window::VK_LEFT);
  EXPECT_EQ(spectrum->ShadeChannel(), 13);
  // Moving the shade is local to the screen and sends the board nothing.
  EXPECT_TRUE(state.sent.empty());
}

TEST_F(SpectrumTest, RawSamplesAreTruncatedToWholeDbmAndHeldInsideThePlot) {
  struct Case {
    std::int16_t raw;
    std::int16_t stored;
    int y;
  };
  // Raw values are divided by 256 with the fraction dropped towards zero, then held between -100
  // and -30. For example, -12345 / 256 is -48.2 and is stored as -48, drawn at 40 + 2 * (48 - 30)
  // = 76. The raw value -32768 would be -128 and is held at -100, while -255 becomes 0 and is held
  // at -30.
  const Case cases[] = {{-12345, -48, 76}, {0, -30, 40}, {-32768, -100, 180}, {-255, -30, 40}, {-7680, -30, 40},
                        {-7936, -31, 42}, {-25600, -100, 180}, {32767, -30, 40}};
  constexpr int kProbe = 20;  // far from the marker's diamond
  for (const Case& c : cases) {
    StoreBandSweepOf(c.raw);
    Repaint();
    EXPECT_EQ(Trace(1)[0], c.stored) << c.raw;
    // The first and the last of the 273 samples are both read, so a conversion that stops short is
    // noticed.
    EXPECT_EQ(Trace(1)[272], c.stored) << c.raw;
    EXPECT_EQ(LevelY(c.stored), c.y);
    const int x = BandSampleX(kProbe);
    EXPECT_EQ(canvas.At(x, c.y), ui::SKY_BLUE) << c.raw;
    // A flat sweep gives a line one pixel thick, so the rows directly above and below must not
    // have the trace's colour.
    EXPECT_NE(canvas.At(x, c.y - 1), ui::SKY_BLUE) << c.raw;
    EXPECT_NE(canvas.At(x, c.y + 1), ui::SKY_BLUE) << c.raw;
  }
}

TEST_F(SpectrumTest, MarkerReadsItsSamplesFrequencyAndLevel) {
  StoreBandSweepOf(-45 * kDbm);
  Repaint();
  // No search has run yet, so this is the sample the marker starts on.
  EXPECT_EQ(spectrum->MarkerIndex(), 138);
  EXPECT_EQ(spectrum->MarkerLevel(), -45);
  EXPECT_TRUE(ShowsText(canvas, "Marker: 2448 MHz", kMarkerFrequencyText, kReadout));
  EXPECT_TRUE(ShowsText(canvas, "-45 dBm", kMarkerLevelText, kReadout));
  // The diamond stands on the sample: its lowest point is the sample itself.
  EXPECT_EQ(canvas.At(BandSampleX(138), LevelY(-45)), ui::WHITE);
  // The diamond's side rises one pixel for each pixel it goes outward.
  EXPECT_EQ(canvas.At(BandSampleX(138) - 2, LevelY(-45) - 2), ui::WHITE);

  std::vector<std::int16_t> sweep(273, -80 * kDbm);
  // The peak is put on the very last sample, so a search that leaves out the end of the sweep
  // would miss it.
  sweep[272] = -35 * kDbm;
  StoreBandSweep(sweep);
  Tap(PEAK_SEARCH_TAP);
  Repaint();
  EXPECT_EQ(spectrum->MarkerIndex(), 272);
  EXPECT_TRUE(ShowsText(canvas, "Marker: 2494 MHz", kMarkerFrequencyText, kReadout));
  EXPECT_TRUE(ShowsText(canvas, "-35 dBm", kMarkerLevelText, kReadout));

  // From then on the marker keeps its sample and its level follows the live trace.
  StoreBandSweepOf(-60 * kDbm);
  Repaint();
  EXPECT_EQ(spectrum->MarkerIndex(), 272);
  EXPECT_TRUE(ShowsText(canvas, "-60 dBm", kMarkerLevelText, kReadout));
}

TEST_F(SpectrumTest, PeakSearchTakesTheLowestSampleOfATie) {
  std::vector<std::int16_t> sweep(273, -90 * kDbm);
  // Two equal peaks: the search must keep the earlier one, so a later sample replaces it only when
  // strictly higher. Accepting equal levels would put the marker on 90.
  sweep[50] = -40 * kDbm;
  sweep[90] = -40 * kDbm;
  StoreBandSweep(sweep);
  Tap(PEAK_SEARCH_TAP);
  Repaint();
  EXPECT_EQ(spectrum->MarkerIndex(), 50);
  EXPECT_EQ(spectrum->MarkerLevel(), -40);
  EXPECT_TRUE(ShowsText(canvas, "-40 dBm", kMarkerLevelText, kReadout));
  EXPECT_EQ(canvas.At(BandSampleX(50) - 1, LevelY(-40) - 1), ui::WHITE);
}

TEST_F(SpectrumTest, PeakSearchOverAFlatFloorLeavesTheMarkerOnTheFirstSample) {
  // -110 dBm is below the plot and is stored as -100, so no sample rises above the floor and the
  // marker falls back to index 0.
  StoreBandSweepOf(-110 * kDbm);
  Tap(PEAK_SEARCH_TAP);
  Repaint();
  EXPECT_EQ(spectrum->MarkerIndex(), 0);
  EXPECT_EQ(spectrum->MarkerLevel(), -100);
  EXPECT_TRUE(ShowsText(canvas, "Marker: 2401 MHz", kMarkerFrequencyText, kReadout));
  // No sample placed it, so it stands where the readouts say: sample 0 at -100 dBm.
  EXPECT_EQ(canvas.At(BandSampleX(0) - 1, LevelY(-100) - 1), ui::WHITE);
}

TEST_F(SpectrumTest, AFrozenTraceStaysAndAHiddenLiveTraceTakesNoSweeps) {
  StoreBandSweepOf(-50 * kDbm);
  Repaint();
  // Making a trace live takes the live state from the one that had it, but leaves both traces'
  // visible switches alone.
  Tap(LiveSwitchTap(2));  // trace 2 live but hidden, trace 1 frozen and still drawn
  EXPECT_FALSE(spectrum->Traces().traceLive[1]);
  EXPECT_TRUE(spectrum->Traces().traceLive[2]);

  StoreBandSweepOf(-70 * kDbm);
  Repaint();
  EXPECT_EQ(Trace(1)[100], -50);
  // Still at its starting floor: being live is not enough to receive the sweep while the trace is
  // hidden.
  EXPECT_EQ(Trace(2)[100], -100);
  // Sample 20 is well clear of the marker's diamond at sample 138, which would otherwise cover the
  // line.
  EXPECT_EQ(canvas.At(BandSampleX(20), LevelY(-50)), ui::SKY_BLUE);
  EXPECT_NE(canvas.At(BandSampleX(20), LevelY(-70)), ui::DARK_RED);

  // Shown, trace 2 takes the next sweep and is drawn in its own colour.
  Tap(VisibleSwitchTap(2));
  Repaint();
  // No sweep was stored since the check above, so -70 comes from the one already waiting.
  EXPECT_EQ(Trace(2)[100], -70);
  EXPECT_EQ(canvas.At(BandSampleX(20), LevelY(-70)), ui::DARK_RED);
  EXPECT_EQ(Trace(1)[100], -50);
}

TEST_F(SpectrumTest, PeakHoldKeepsEachSamplesHighestLevelUntilItIsSwitchedOff) {
  std::vector<std::int16_t> first(273, -80 * kDbm);
  first[10] = -40 * kDbm;
  StoreBandSweep(first);
  // Hold is switched on before the first paint, so the sweep is compared with the -100 floor and
  // taken over whole.
  Tap(PeakHoldSwitchTap(1));
  Repaint();
  StoreBandSweepOf(-60 * kDbm);
  Repaint();
  EXPECT_EQ(Trace(1)[10], -40);
  // The hold works per sample: sample 11 rises from -80 to -60, while sample 10 keeps -40 because
  // -60 is lower.
  EXPECT_EQ(Trace(1)[11], -60);
  Tap(PeakHoldSwitchTap(1));
  Repaint();
  // With hold off, painting the same stored sweep again overwrites the kept peak.
  EXPECT_EQ(Trace(1)[10], -60);
}

TEST_F(SpectrumTest, PanelTapsFlipTheSwitchesStrictlyInsideTheirAreas) {
  Tap(LiveSwitchTap(2));
  EXPECT_FALSE(spectrum->Traces().traceLive[1]);
  EXPECT_TRUE(spectrum->Traces().traceLive[2]);
  EXPECT_FALSE(spectrum->Traces().traceLive[3]);
  // Two taps bring trace 1 back to visible, which shows that the switch flips and does not merely
  // set.
  Tap(VisibleSwitchTap(1));
  Tap(VisibleSwitchTap(1));
  EXPECT_TRUE(spectrum->Traces().traceVisible[1]);
  Tap(VisibleSwitchTap(3));
  EXPECT_TRUE(spectrum->Traces().traceVisible[3]);

  // The edges of the areas and the gaps between them do nothing.
  const auto before = spectrum->Traces();
  // Row 1's live switch runs from x 60 to 110, and a tap on either border must miss. The same goes
  // for its lower border at y 212, the gap below it, and the gap at x 115 before the next switch.
  for (gdi::Point edge : {gdi::Point{60, 207}, gdi::Point{110, 207}, gdi::Point{85, 212}, gdi::Point{85, 213},
                          gdi::Point{115, 207}, gdi::Point{170, 219}, gdi::Point{230, 231}, gdi::Point{50, 217}}) {
    Tap(edge);
  }
  // All three switches of every row are compared with the copy taken before the taps, so an edge
  // that flips a neighbouring switch is found too.
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(spectrum->Traces().traceLive[t], before.traceLive[t]) << t;
    EXPECT_EQ(spectrum->Traces().traceVisible[t], before.traceVisible[t]) << t;
    EXPECT_EQ(spectrum->Traces().tracePeakHold[t], before.tracePeakHold[t]) << t;
  }
}

TEST_F(SpectrumTest, SwitchesShowInTheirRowsColours) {
  Tap(PeakHoldSwitchTap(3));
  Repaint();
  // A switch that is on has white text on blue, as trace 1 starts out, and one that is off has
  // white on black, as trace 2 does.
  EXPECT_TRUE(ShowsText(canvas, "TRACE 1", {62, 202, 110, 212}, {ui::WHITE, ui::BLUE, TextFont::Bold10}));
  EXPECT_TRUE(ShowsText(canvas, "VISIBLE", {120, 202, 170, 212}, {ui::WHITE, ui::BLUE, TextFont::Bold10}));
  EXPECT_TRUE(ShowsText(canvas, "TRACE 2", {62, 214, 110, 224}, {ui::WHITE, ui::BLACK, TextFont::Bold10}));
  // PEAK HOLD of row 3 is on: black letters on yellow inside its black frame.
  int black = 0, yellow = 0, white = 0;
  // Scans 48 by 8 pixels inside the PEAK HOLD cell, whose frame columns are x 180 and 229, so the
  // frame adds nothing to the black count.
  for (int y = 227; y < 235; ++y) {
    for (int x = 181; x < 229; ++x) {
      black += canvas.At(x, y) == ui::BLACK;
      yellow += canvas.At(x, y) == ui::YELLOW;
      white += canvas.At(x, y) == ui::WHITE;
    }
  }
  // The limits are loose because the exact number of letter pixels is not the point. No white at
  // all is what tells this label from one that is off.
  EXPECT_GT(black, 20);
  EXPECT_GT(yellow, 100);
  EXPECT_EQ(white, 0);
  // The row's own colour around the labels, the PEAK HOLD cell framed in black.
  EXPECT_EQ(canvas.At(233, 207), ui::SKY_BLUE);
  EXPECT_EQ(canvas.At(233, 219), ui::RED);
  EXPECT_EQ(canvas.At(180, 207), ui::BLACK);
  EXPECT_EQ(canvas.At(229, 219), ui::BLACK);
  EXPECT_EQ(canvas.At(1, 202), ui::BLACK);     // the PEAK SEARCH button's frame
  EXPECT_EQ(canvas.At(45, 231), ui::DARK_RED);  // and its inside
}

TEST_F(SpectrumTest, SingleAsksForTheShadedChannelAndOpensTheChannelScreen) {
  // Five steps from channel 1 put the shade on 6.
  for (int i = 0; i < 5; ++i) Key(window::VK_RIGHT);
  Key(window::VK_UP);
  EXPECT_EQ(state.sent, (std::vector<HostMessage>{{model::HOST_SET_MODE, {model::MODE_CHANNEL_SPECTRUM}}}));
  // The message carries just the mode. The channel is left in the link state with a pending flag,
  // and both must be set for the request to be complete.
  EXPECT_EQ(state.Link().requestedChannel, 6);
  EXPECT_EQ(state.Link().channelChangePending, 1);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_SPECTRUM_CH);
  EXPECT_NE(dynamic_cast<screens::SpectrumCh*>(frame.GetActiveView()), nullptr);
}

TEST_F(SpectrumTest, MainSetsTheBoardIdleAndOpensTheMainMenu) {
  Key(window::VK_DOWN);
  EXPECT_EQ(ModesSent(), std::vector<int>{model::MODE_IDLE});
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_MAIN);
}

TEST_F(SpectrumTest, CommandBarArrowsWorkTheBandAndChannelScreens) {
  frame.OnCommand(ui::ID_SOFT_RIGHT);
  frame.OnCommand(ui::ID_SOFT_RIGHT);
  frame.OnCommand(ui::ID_SOFT_LEFT);
  // Two steps right and one left take the shade from 1 to 3 and back to 2.
  EXPECT_EQ(spectrum->ShadeChannel(), 2);
  frame.OnCommand(ui::ID_SOFT_UP);
  EXPECT_EQ(ModesSent(), std::vector<int>{model::MODE_CHANNEL_SPECTRUM});
  EXPECT_EQ(state.Link().requestedChannel, 2);
  EXPECT_EQ(frame.m_currentScreen, ui::SCREEN_SPECTRUM_CH);
  // The channel screen is active by now, so this command reaches a different view from the ones
  // above and leads back to the band screen.
  frame.OnCommand(ui::ID_SOFT_DOWN);
  EXPECT_EQ(ModesSent(), (std::vector<int>{model::MODE_CHANNEL_SPECTRUM, model::MODE_BAND_SPECTRUM}));
  // The same view object is active again, which is why its shade is still on channel 2.
  EXPECT_EQ(frame.GetActiveView(), spectrum);
  EXPECT_EQ(spectrum->ShadeChannel(), 2);
}

TEST_F(SpectrumTest, IncTapCountsTheMarkerOnlyWithoutGps) {
  Tap({220, 248});
  // Proves that the point hits the button, so the unchanged count after the second tap is due to
  // GPS and not to a miss.
  EXPECT_EQ(state.Switches().markerNumber, 1);
  gps.present = true;
  Tap({220, 248});
  EXPECT_EQ(state.Switches().markerNumber, 1);
  gps.present = false;
}

}  // namespace
}  // namespace spectrum_test
