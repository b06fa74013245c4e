// The footer and bitmap drawing of the toolkit, drawn into an off-screen client area and probed
// at the documented coordinates: inside, on the edge and just outside.
#include <gtest/gtest.h>

#include <memory>

#include "gps/gps_state.h"
#include "model/receiver_state.h"
#include "platform/sys/clock.h"
#include "ui/bitmap_ids.h"
#include "ui/colors.h"
#include "ui/footer.h"
#include "ui/heartbeat.h"
#include "ui/screen_bands.h"
#include "ui/screen_kit.h"
#include "ui/soft_key_layout.h"
#include "ui_test_support.h"

namespace {

using ui_test::ClientSurface;
using ui_test::CompareText;
using ui_test::TextFont;

// Fixture for drawing tests without a board: the real kit and real drawing functions paint into an
// off-screen surface, and the tests probe its pixels. Googletest builds a new fixture for each
// test, so state, GPS data and surface start afresh, but the clock is the process-wide instance
// and keeps whatever time a test last set.
class ScreenKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = std::make_unique<model::ReceiverState>(nullptr);
    // One object serves as both readings and requests, so a marker number set through state_ is
    // the one the status line shows and an INC tap raises.
    collaborators.readings = state_.get();
    collaborators.requests = state_.get();
    collaborators.gps = &gps_;
    collaborators.kit = &kit;
    // This must be the same clock that DrawStatusLineAt sets, or the drawn time would not be the
    // expected one.
    collaborators.clock = &sys::Clock::Instance();
  }
  // state_ owns what collaborators point at, so nothing may draw through them after this.
  void TearDown() override { state_.reset(); }

  gps::GpsState& Gps() { return gps_; }

  // Draws the status line at a moment the clock is known to have shown all through the drawing.
  void DrawStatusLineAt(const sys::CalendarStart& start) {
    // The clock runs on from the start it is given, so a second may turn over in mid-drawing. With
    // a start at second 3, reading 4 afterwards means the picture may show 09:05:04, so the clock
    // is set back and the line drawn again.
    for (;;) {
      // A failed assertion returns from this helper, which also ends the loop when the clock
      // cannot be set. It does not stop the calling test.
      ASSERT_TRUE(sys::Clock::Instance().SetLocalStart(start));
      // Wipes the previous attempt, so that pixels outside the band can still be checked as
      // untouched.
      surface.dc.FillSolidRect(ui::CLIENT_RECT, ClientSurface::CLEAR);
      ui::DrawStatusLine(surface.dc, collaborators);
      if (sys::Clock::Instance().LocalTime().second == start.second) return;
    }
  }

  ui::ScreenKit kit;
  ClientSurface surface;
  std::unique_ptr<model::ReceiverState> state_;
  ui::ScreenCollaborators collaborators;

 private:
  // Collaborators hold its address, so a change made through Gps() shows at the next drawing
  // without wiring anything again.
  gps::GpsState gps_;
};

TEST_F(ScreenKitTest, StatusLineFillsItsBandNavyAndLeavesTheRestAlone) {
  DrawStatusLineAt({2004, 7, 4, 9, 5, 3});
  EXPECT_EQ(surface.At(0, 240), ui::NAVY);
  EXPECT_EQ(surface.At(2, 254), ui::NAVY);
  // Column 204 is the last one before the INC box, which starts at 205.
  EXPECT_EQ(surface.At(204, 254), ui::NAVY);
  EXPECT_EQ(surface.At(0, 239), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(0, 255), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(239, 239), ClientSurface::CLEAR);
}

TEST_F(ScreenKitTest, StatusLineShowsDateWithoutLeadingZerosAndTimeWithThem) {
  state_->Switches().markerNumber = -5;
  // Month, day, hour, minute and second are all single digits, so each missing or surplus zero
  // would show: 7/4/2004 beside 09:05:03.
  DrawStatusLineAt({2004, 7, 4, 9, 5, 3});
  EXPECT_EQ(CompareText(surface, "RTC", {5, 242, 40, 253}, ui::WHITE, ui::NAVY, TextFont::Small), "");
  EXPECT_EQ(CompareText(surface, "7/4/2004", {45, 242, 90, 253}, ui::WHITE, ui::NAVY, TextFont::Small), "");
  EXPECT_EQ(CompareText(surface, "09:05:03", {95, 242, 140, 253}, ui::WHITE, ui::NAVY, TextFont::Small), "");
  // The INC box covers the marker text's last four pixels.
  EXPECT_EQ(CompareText(surface, "Marker #-5", {145, 242, 205, 253}, ui::WHITE, ui::NAVY, TextFont::Small), "");
}

TEST_F(ScreenKitTest, IncBoxIsRedFramedWhiteWithRedText) {
  DrawStatusLineAt({2004, 7, 4, 9, 5, 3});
  // The corners are inclusive: columns 205 to 237 and rows 240 to 254, a box of 33 by 15 pixels.
  for (const gdi::Point corner : {gdi::Point{205, 240}, gdi::Point{237, 240}, gdi::Point{205, 254}, gdi::Point{237, 254}})
    EXPECT_EQ(surface.At(corner.x, corner.y), ui::RED) << corner.x << ", " << corner.y;
  EXPECT_EQ(surface.At(206, 241), ui::WHITE);
  EXPECT_EQ(surface.At(236, 253), ui::WHITE);
  EXPECT_EQ(surface.At(238, 245), ui::NAVY);  // just right of the box
  // The counted rectangle keeps inside the frame, so the red found there belongs to the letters.
  EXPECT_GT(surface.Count({212, 241, 236, 254}, ui::RED), 10);  // "INC"
}

TEST_F(ScreenKitTest, DrawIncBoxAloneDrawsOnlyTheBox) {
  kit.DrawIncBox(surface.dc);
  EXPECT_EQ(surface.At(205, 240), ui::RED);
  EXPECT_EQ(surface.At(204, 240), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(238, 254), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(205, 255), ClientSurface::CLEAR);
}

struct GpsLineCase {
  const char* name;
  std::uint8_t statusCode;
  gdi::Color text;
  gdi::Color background;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class GpsLineTest : public ScreenKitTest, public ::testing::WithParamInterface<GpsLineCase> {};

TEST_P(GpsLineTest, ColoursFollowTheFix) {
  const GpsLineCase& c = GetParam();
  Gps().present = true;
  Gps().statusCode = c.statusCode;
  Gps().month = 7;
  Gps().day = 4;
  Gps().year = 2004;
  Gps().hour = 9;
  Gps().minute = 5;
  Gps().second = 3;
  Gps().latitude = 40.5;
  Gps().longitude = -74.0;
  // Date and time come from the GPS fields set above and not from the running clock, so no
  // repeated drawing is needed.
  kit.DrawGpsLine(surface.dc, Gps());

  EXPECT_EQ(surface.At(0, 240), c.background);
  EXPECT_EQ(surface.At(239, 254), c.background);  // no INC box on the GPS line
  EXPECT_EQ(surface.At(0, 255), ClientSurface::CLEAR);
  EXPECT_EQ(CompareText(surface, "GPS", {5, 242, 35, 253}, c.text, c.background, TextFont::ContextDefault), "");
  // Unlike the status line, the GPS line pads month and day with zeros.
  EXPECT_EQ(CompareText(surface, "07/04/2004", {35, 242, 90, 253}, c.text, c.background, TextFont::ContextDefault),
            "");
  EXPECT_EQ(CompareText(surface, "09:05:03", {95, 242, 140, 253}, c.text, c.background, TextFont::ContextDefault),
            "");
}

INSTANTIATE_TEST_SUITE_P(StatusCodes, GpsLineTest,
                         ::testing::Values(GpsLineCase{"TwoDimensionalFix", 6, ui::BLACK, ui::YELLOW},
                                           GpsLineCase{"ThreeDimensionalFix", 7, ui::WHITE, ui::DARK_GREEN},
                                           GpsLineCase{"NoFix", 0, ui::WHITE, ui::DARK_RED}),
                         ui_test::CaseName());

TEST_F(ScreenKitTest, FooterShowsTheGpsLineOnlyWhileAReceiverIsPresent) {
  ui::DrawFooter(surface.dc, ui::SOFT_KEYS_MAIN, collaborators);
  EXPECT_EQ(surface.At(0, 240), ui::NAVY);
  // Row 255 is the first of the soft key strip, so this shows that the footer draws the strip as
  // well as the line above it.
  EXPECT_EQ(surface.At(0, 255), ui::BLACK);

  Gps().present = true;
  Gps().statusCode = 7;
  ui::DrawFooter(surface.dc, ui::SOFT_KEYS_MAIN, collaborators);
  // The surface is not wiped between the two drawings, so the GPS line has to paint over the navy
  // one.
  EXPECT_EQ(surface.At(0, 240), ui::DARK_GREEN);
}

// Which slots of each layout carry a visible label.
struct SoftKeyCase {
  const char* name;
  ui::SoftKeyLayout layout;
  // Indexed by slot from 0, left to right, and needs as many entries as SOFT_KEY_SLOTS.
  bool labelled[4];
};

class SoftKeysTest : public ScreenKitTest, public ::testing::WithParamInterface<SoftKeyCase> {};

TEST_P(SoftKeysTest, BlackStripWithWhiteLabelsWhereTheLayoutHasThem) {
  const SoftKeyCase& c = GetParam();
  kit.DrawSoftKeys(surface.dc, c.layout);
  std::string why;
  EXPECT_EQ(surface.At(0, 254), ClientSurface::CLEAR);
  for (int slot = 0; slot < ui::SOFT_KEY_SLOTS; ++slot) {
    const gdi::Rect& r = ui::SOFT_KEY_LABEL_RECTS[slot];
    // One white pixel counts as a label, and an unlabelled slot may have none. Multipath, for
    // instance, must leave its second slot without white and show some in the other three.
    EXPECT_EQ(surface.Count(r, ui::WHITE) > 0, c.labelled[slot]) << "slot " << slot + 1;
  }
  // Outside the label rectangles the strip is black whatever the layout.
  EXPECT_TRUE(surface.AllOf({0, 255, 240, 257}, ui::BLACK, &why)) << why;
  EXPECT_TRUE(surface.AllOf({0, 267, 240, 270}, ui::BLACK, &why)) << why;
  EXPECT_TRUE(surface.AllOf({220, 255, 240, 270}, ui::BLACK, &why)) << why;
}

// Layouts 2, 5 and 99 expect no label at all, yet the test still demands the black strip, so an
// unknown number must not leave the old picture showing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SoftKeysTest,
    ::testing::Values(SoftKeyCase{"Main", 0, {false, false, false, true}},
                      SoftKeyCase{"Utilize", 1, {false, false, true, false}},
                      SoftKeyCase{"UnusedTwo", 2, {false, false, false, false}},
                      SoftKeyCase{"Stations", 3, {true, true, true, false}},
                      SoftKeyCase{"Spectrum", 4, {true, true, true, true}},
                      SoftKeyCase{"UnusedFive", 5, {false, false, false, false}},
                      SoftKeyCase{"Multipath", 6, {true, false, true, true}},
                      SoftKeyCase{"DelaySpread", 7, {false, false, false, true}},
                      SoftKeyCase{"SpectrumCh", 8, {false, false, true, false}},
                      SoftKeyCase{"Usage", 9, {false, false, true, false}},
                      SoftKeyCase{"Geiger", 10, {true, false, false, false}},
                      SoftKeyCase{"Unknown", 99, {false, false, false, false}}),
    ui_test::CaseName());

TEST_F(ScreenKitTest, UnusedLayoutDrawsOnlyTheBlackStrip) {
  kit.DrawSoftKeys(surface.dc, 2);
  std::string why;
  EXPECT_TRUE(surface.AllOf(ui::SOFT_KEY_BAR_RECT, ui::BLACK, &why)) << why;
  EXPECT_TRUE(surface.AllOf({0, 0, 240, 255}, ClientSurface::CLEAR, &why)) << why;
}

TEST_F(ScreenKitTest, SoftKeyLabelIsTheLayoutsTextInPlace) {
  kit.DrawSoftKeys(surface.dc, ui::SOFT_KEYS_MAIN);
  EXPECT_EQ(CompareText(surface, "OPTION", {170, 257, 220, 267}, ui::WHITE, ui::BLACK, TextFont::ContextDefault), "");
}

TEST_F(ScreenKitTest, MissingBitmapDrawsNothing) {
  // No bitmap is expected under 4321. Both drawing calls must then leave the surface as it was.
  kit.DrawBitmap(surface.dc, 4321, 0, 0, 240, 270);
  kit.DrawBitmapRect(surface.dc, 4321, 0, 0, 240, 270);
  std::string why;
  EXPECT_TRUE(surface.AllOf(ui::CLIENT_RECT, ClientSurface::CLEAR, &why)) << why;
}

TEST_F(ScreenKitTest, BitmapIsStretchedIntoItsRectangleOnly) {
  // The red heart, 25 x 25, doubled.
  kit.DrawBitmap(surface.dc, ui::IDB_RED_HEART, 100, 100, 50, 50);
  // Doubling maps this point back to about (12, 15) in the 25 x 25 picture, inside the heart.
  EXPECT_EQ(surface.At(125, 130), ui::RED);
  // The stretched picture covers 100 to 149 both ways, so 99 and 150 are the nearest pixels
  // outside.
  EXPECT_EQ(surface.At(99, 125), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(150, 125), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(125, 150), ClientSurface::CLEAR);
  EXPECT_EQ(surface.At(100, 149), ui::BLACK);  // the heart's black corner
}

TEST_F(ScreenKitTest, HeartbeatShowsWhiteThenRedAndSoOn) {
  ui::Heartbeat heartbeat;
  const gdi::Rect where{210, 0, 230, 20};
  const gdi::Color expected[] = {ui::WHITE, ui::RED, ui::WHITE};
  for (const gdi::Color colour : expected) {
    heartbeat.Draw(surface.dc, where, &kit);
    // The picture is shrunk from 25 to 20 pixels here, so offset (10, 12) again falls at about
    // (12, 15) of the source, inside the heart.
    EXPECT_EQ(surface.At(220, 12), colour);
  }
}

TEST_F(ScreenKitTest, HeartbeatThatStartsOnShowsRedFirst) {
  ui::Heartbeat heartbeat(true);
  // Each call also moves on to the other picture, so the order of these two checks matters.
  EXPECT_EQ(heartbeat.NextBitmap(), ui::IDB_RED_HEART);
  EXPECT_EQ(heartbeat.NextBitmap(), ui::IDB_WHITE_HEART);
}

struct IncTapCase {
  gdi::Point point;
  bool inside;
};

// The cases put the taking area at x 206 to 237 and y 243 to 253. It is not quite the drawn box:
// column 237 is the frame's right edge and counts, while row 242 lies inside the frame and does
// not.
TEST_F(ScreenKitTest, IncBoxTakesTapsStrictlyInsideItsFrame) {
  const IncTapCase cases[] = {
      {{205, 245}, false}, {{238, 245}, false}, {{220, 242}, false}, {{220, 254}, false},
      {{206, 243}, true},  {{237, 253}, true},  {{220, 248}, true},
  };
  for (const IncTapCase& c : cases) EXPECT_EQ(ui::IsInIncBox(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST_F(ScreenKitTest, IncTapCountsTheMarkerOnlyWithoutGps) {
  state_->Switches().markerNumber = 41;
  EXPECT_EQ(ui::HandleIncTap({100, 100}, collaborators), ui::IncTap::Outside);
  EXPECT_EQ(ui::HandleIncTap({220, 248}, collaborators), ui::IncTap::Incremented);
  // 42 and not 43, so the tap outside left the marker alone.
  EXPECT_EQ(state_->Switches().markerNumber.load(), 42);

  Gps().present = true;
  EXPECT_EQ(ui::HandleIncTap({220, 248}, collaborators), ui::IncTap::Ignored);
  EXPECT_EQ(state_->Switches().markerNumber.load(), 42);
}

TEST_F(ScreenKitTest, MarkerWrapsAsASixteenBitNumber) {
  state_->Switches().markerNumber = 32767;
  ui::HandleIncTap({220, 248}, collaborators);
  // 32767 + 1 is 0x8000, which reads as -32768 in a signed sixteen-bit number.
  EXPECT_EQ(state_->Switches().markerNumber.load(), -32768);
}

}  // namespace
