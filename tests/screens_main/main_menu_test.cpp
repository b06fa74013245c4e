// The main menu: its tap areas and the board modes and screens they lead to, the Right key, the
// INC box, and what it draws, probed on an off-screen client area.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "frame_fixture.h"
#include "gps/gps_state.h"
#include "model/byte_reader.h"
#include "platform/window/messages.h"
#include "stand_in_screens.h"
#include "support/ui_targets.h"
#include "ui/colors.h"
#include "ui/command_ids.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"
#include "ui/ui_test_support.h"

namespace {

using namespace app;
using namespace ui;
using screens_test::FrameFixture;
using ui_test::ClientSurface;
using ui_test::CompareText;
using ui_test::TextFont;

// Starts each test on the main menu, reached by the same tap on the splash screen a user makes,
// with the record of sent messages and played sound emptied. The menu's neighbours are registered
// once for the whole suite.
class MainMenu : public FrameFixture {
 protected:
  static void SetUpTestSuite() {
    FrameFixture::SetUpTestSuite();
    screens_test::RegisterStandInScreens();
  }
  void SetUp() override {
    FrameFixture::SetUp();
    Tap(kq3test::SPLASH_TAP);  // the start-up picture opens the main menu
    ASSERT_EQ(ActiveClass(), ui::MAIN_CLASS);
    main = frame->GetActiveView();
    state->sent.clear();
    SoundPlayedSinceLastAsk();
  }

  // Calls the view's own drawing code on a fresh surface, without going through the window's
  // repaint. A test can therefore change the GPS or receiver state and draw again to see the
  // effect at once.
  ClientSurface Draw() {
    ClientSurface surface;
    main->OnDraw(surface.dc);
    return surface;
  }

  // Not owned. Kept from SetUp because after a tap the active view is another screen, while some
  // checks still concern the menu that was left.
  window::View* main = nullptr;
};

// One tap and what must follow. For a tap that misses, the expected class and number are the
// menu's own, and childId is not looked at.
struct TapCase {
  const char* name;
  gdi::Point point;
  std::optional<int> mode;  // nothing: the tap is outside every picture
  const char* screenClass;
  int screen;
  int childId;
};

class MainMenuTaps : public MainMenu, public ::testing::WithParamInterface<TapCase> {};

// A hit must send exactly one mode, play a sound and switch; a miss must do none of the three. An
// empty mode selects the second set of checks, so mode 0 (the security picture) still counts as a
// hit.
TEST_P(MainMenuTaps, EachPictureSetsItsModeAndOpensItsScreen) {
  const TapCase& c = GetParam();
  Tap(c.point);
  EXPECT_EQ(frame->m_currentScreen, c.screen);
  EXPECT_EQ(ActiveClass(), c.screenClass);
  if (c.mode) {
    EXPECT_EQ(state->ModesSent(), std::vector<int>{*c.mode});
    EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
    // Read from the menu, not from the new screen: the switch swaps identifiers, so after the
    // usage tap the menu holds 12.
    EXPECT_EQ(main->GetDlgCtrlID(), c.childId);  // the identifier the new screen was made with
  } else {
    EXPECT_TRUE(state->sent.empty());
    EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
  }
}

// The number expected when a tap leaves the menu showing.
constexpr int kStay = SCREEN_MAIN;

// The points sit on both sides of the edges. For the list, x 20 misses and 21 hits, 69 hits and 70
// misses; for the spectrum, y 50 misses while 51 and 99 hit. The left and top border lines are
// thus outside, and so is the label above a picture, as the tap at (40, 88) shows.
INSTANTIATE_TEST_SUITE_P(
    Areas, MainMenuTaps,
    ::testing::Values(
        // Below the spectrum area (it ends at y 99) and right of the list's (it ends at x 69).
        TapCase{"BelowSpectrumRightOfList", {95, 102}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"SpectrumBottomRow", {95, 99}, 6, ui::SPECTRUM_CLASS, SCREEN_SPECTRUM, 10},
        TapCase{"SpectrumTopRowAbovePicture", {115, 51}, 6, ui::SPECTRUM_CLASS, SCREEN_SPECTRUM, 10},
        TapCase{"SpectrumTopBorder", {115, 50}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"SpectrumLeftBorder", {90, 75}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"ApListLeftBorder", {20, 125}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"ApListInside", {21, 125}, 4, ui::STATIONS_CLASS, SCREEN_STATIONS, 11},
        TapCase{"ApListBottomRightCorner", {69, 149}, 4, ui::STATIONS_CLASS, SCREEN_STATIONS, 11},
        TapCase{"ApListRightBorder", {70, 125}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"Usage", kq3test::USAGE_PICTURE_TAP, 8, ui::USAGE_CLASS, SCREEN_USAGE, 12},
        TapCase{"Security", kq3test::SECURITY_PICTURE_TAP, 0, ui::SECURITY_CLASS, SCREEN_SECURITY, 13},
        TapCase{"SecurityBottomBorder", {75, 230}, {}, ui::MAIN_CLASS, kStay, 0},
        TapCase{"Utilization", kq3test::UTILIZATION_PICTURE_TAP, 9, ui::UTILIZE_CLASS, SCREEN_UTILIZE, 14},
        TapCase{"Label", {40, 88}, {}, ui::MAIN_CLASS, kStay, 0}),
    ui_test::CaseName());

// Unlike the pictures, this way out of the menu sends the board nothing at all, though it does
// sound.
TEST_F(MainMenu, RightKeyOpensTheOptionsWithoutChangingTheMode) {
  Key(window::VK_RIGHT);
  EXPECT_EQ(ActiveClass(), ui::OPTIONS_CLASS);
  EXPECT_EQ(frame->m_currentScreen, SCREEN_OPTIONS);
  EXPECT_TRUE(state->sent.empty());
  EXPECT_GT(SoundPlayedSinceLastAsk(), 0u);
}

TEST_F(MainMenu, OtherKeysDoNothing) {
  for (unsigned key : {window::VK_LEFT, window::VK_UP, window::VK_DOWN}) {
    Key(key);
    EXPECT_EQ(frame->GetActiveView(), main) << key;
  }
  // Checked once after the loop, so it covers the three keys together.
  EXPECT_TRUE(state->sent.empty());
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
}

// The count goes from 0 to 1 and the menu repaints for it at once, without a sound.
TEST_F(MainMenu, IncTapCountsTheMarkerAndRepaintsWithoutGps) {
  const auto paints = app.PaintCount();
  Tap({220, 248});
  EXPECT_EQ(state->Switches().markerNumber.load(), 1);
  EXPECT_GT(app.PaintCount(), paints);
  EXPECT_EQ(SoundPlayedSinceLastAsk(), 0u);
}

// Once GPS is present the same tap must leave both the number and the paint count alone.
TEST_F(MainMenu, IncTapWithGpsNeitherCountsNorRepaints) {
  gps.present = true;
  const auto paints = app.PaintCount();
  Tap({220, 248});
  EXPECT_EQ(state->Switches().markerNumber.load(), 0);
  EXPECT_EQ(app.PaintCount(), paints);
}

// No setter has run here, so the texts come from the receiver state's initial values. CompareText
// returns an empty string when the drawn text matches.
TEST_F(MainMenu, ShowsTheInitialBoardTextsBeforeTheBoardReportsThem) {
  const ClientSurface surface = Draw();
  EXPECT_EQ(CompareText(surface, "Firmware 0.00", {5, 13, 115, 28}, ui::BLACK, ui::AMBER, TextFont::Small), "");
  EXPECT_EQ(CompareText(surface, "SN XXXXXX", {5, 33, 90, 48}, ui::BLACK, ui::AMBER, TextFont::Small), "");
}

// The lengths 4 and 6 leave out the terminating zero of each array, so only the visible characters
// reach the state.
TEST_F(MainMenu, ShowsTheBoardsTextsOnceReported) {
  const char firmware[] = "3.61";
  const char serial[] = "UB0042";
  state->SetFirmwareVersion(model::ByteReader(reinterpret_cast<const std::uint8_t*>(firmware), 4));
  state->SetSerialNumber(model::ByteReader(reinterpret_cast<const std::uint8_t*>(serial), 6));
  const ClientSurface surface = Draw();
  EXPECT_EQ(CompareText(surface, "Firmware 3.61", {5, 13, 115, 28}, ui::BLACK, ui::AMBER, TextFont::Small), "");
  EXPECT_EQ(CompareText(surface, "SN UB0042", {5, 33, 90, 48}, ui::BLACK, ui::AMBER, TextFont::Small), "");
}

TEST_F(MainMenu, LabelsSitOverTheirPicturesOnAmber) {
  const ClientSurface surface = Draw();
  struct Label {
    const char* text;
    gdi::Rect rect;
  };
  // Each label is compared up to the next thing drawn over it.
  const Label labels[] = {{"AP LIST", {25, 80, 75, 95}},
                          {"UTILIZATION", {160, 80, 230, 95}},
                          {"SPECTRUM", {90, 35, 145, 50}},
                          {"SECURITY", {50, 160, 100, 175}},
                          {"USAGE", {137, 160, 193, 175}}};
  for (const Label& label : labels)
    EXPECT_EQ(CompareText(surface, label.text, label.rect, ui::BLACK, ui::AMBER, TextFont::Small), "");
}

// Yellow in the pictures counts as see-through, so none may remain anywhere above the footer. The
// last two checks are needed because a menu with no pictures drawn would pass all the others.
TEST_F(MainMenu, PicturesLeaveTheirYellowOutAndStayInsideTheirRectangles) {
  const ClientSurface surface = Draw();
  EXPECT_EQ(surface.At(0, 0), ui::AMBER);
  EXPECT_EQ(surface.At(20, 100), ui::AMBER);   // the list picture's yellow corner
  EXPECT_EQ(surface.At(19, 125), ui::AMBER);   // just left of it
  EXPECT_EQ(surface.Count({20, 100, 70, 150}, ui::YELLOW), 0);
  EXPECT_EQ(surface.Count({0, 0, 240, 240}, ui::YELLOW), 0);
  EXPECT_NE(surface.At(115, 80), ui::AMBER);  // the spectrum picture's screen
  EXPECT_NE(surface.At(75, 215), ui::AMBER);  // the padlock
}

// Without GPS the line at y 240 is navy and white text appears only on the right, none from x 0 to
// 163. The second drawing, with GPS present and status 6, must turn that line yellow.
TEST_F(MainMenu, FooterIsTheClockLineAndTheOptionKey) {
  ClientSurface surface = Draw();
  EXPECT_EQ(surface.At(0, 240), ui::NAVY);
  EXPECT_EQ(surface.At(205, 240), ui::RED);
  EXPECT_EQ(surface.At(0, 255), ui::BLACK);
  EXPECT_GT(surface.Count({170, 257, 220, 267}, ui::WHITE), 0);
  EXPECT_EQ(surface.Count({0, 257, 163, 267}, ui::WHITE), 0);

  gps.present = true;
  gps.statusCode = 6;
  surface = Draw();
  EXPECT_EQ(surface.At(0, 240), ui::YELLOW);
}

}  // namespace
