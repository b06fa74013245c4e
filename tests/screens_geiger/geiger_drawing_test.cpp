// The geiger screen's picture, probed in a real framebuffer: the MAC and SSID band, the scale with
// its labels and rungs, the rings and the scale fill in the level's colour, the antenna, the footer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "geiger_fixture.h"
#include "platform/gdi/font.h"
#include "ui/colors.h"
#include "ui/screen_bands.h"
#include "ui/screen_fonts.h"
#include "ui/soft_key_layout.h"

namespace {

using geiger_test::GeigerTest;
using ui_test::ClientSurface;
using ui_test::CompareText;
using ui_test::TextFont;

// Every ring's ellipse has its centre on this row, where rings and gaps are 5 pixels each.
constexpr int kRingRow = 95;

// With right exclusive, a ring's last pixel is right - 1, and left and right average 120, the
// column all rings are centred on.
struct RingBounds {
  int left;
  int right;  // exclusive
};
// From the outside in: the ring that needs more than -40 dBm first, the one always drawn last.
constexpr std::array<RingBounds, 6> kOuterRings{{{30, 210}, {40, 200}, {50, 190}, {60, 180}, {70, 170}, {80, 160}}};
// It continues the outer rings' step of 10 pixels and shows at every level, so
// LevelCase::outerRings leaves it out.
constexpr RingBounds kInnermostRing{90, 150};
constexpr int kPenWidth = 5;

// A column of the scale that neither the antenna nor a label reaches.
constexpr int kScaleColumn = 130;
// A five pixel pen centred on row 170 covers rows 168 to 172, which is why the floor's fill
// already ends at 172.
constexpr int kFirstFilledRow = 168;  // the line at row 170, five pixels high

// The expected values follow from the level limited to -90 to -30. The fill ends at row 262 +
// level, so -65 gives 197. The outer rings are the tens of dB above -90, rounded up: -80 gives 1
// and -79 gives 2.
struct LevelCase {
  const char* name;
  std::int8_t rssi;
  gdi::Color pen;
  int outerRings;      // how many of kOuterRings show, counted from the inside
  int lastFilledRow;   // the bottom edge of the scale's fill
  // GoogleTest finds this through the argument's type. The level is widened to int because an
  // int8_t would print as a character.
  friend void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name << " (" << int{c.rssi} << " dBm)"; }
};

class GeigerLevel : public GeigerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GeigerLevel, PenRingsAndScaleFollowTheLevel) {
  const LevelCase& c = GetParam();
  SetSelectedRssi(c.rssi);
  ClientSurface s;
  Draw(s);

  for (std::size_t i = 0; i < kOuterRings.size(); ++i) {
    const RingBounds ring = kOuterRings[i];
    // The outermost ring, i = 0, needs a count of 6 and the one at i = 5 needs 1. With 3 rings, i
    // = 3 to 5 show, the outermost of them starting at x 60.
    const bool shown = static_cast<int>(kOuterRings.size() - i) <= c.outerRings;
    const gdi::Color expected = shown ? c.pen : ui::BLACK;
    SCOPED_TRACE(::testing::Message() << "ring from x " << ring.left << (shown ? " shown" : " not shown"));
    // First, middle and last pixel of the pen, then the gap. For the ring from 30 these are x 30,
    // 32 and 34, with 35 black. On the right, 209 and 205 are the pen's outer and inner pixels.
    EXPECT_EQ(s.At(ring.left, kRingRow), expected);
    EXPECT_EQ(s.At(ring.left + kPenWidth / 2, kRingRow), expected);
    EXPECT_EQ(s.At(ring.left + kPenWidth - 1, kRingRow), expected);
    EXPECT_EQ(s.At(ring.left + kPenWidth, kRingRow), ui::BLACK) << "the gap inside the ring";
    EXPECT_EQ(s.At(ring.right - 1, kRingRow), expected);
    EXPECT_EQ(s.At(ring.right - kPenWidth, kRingRow), expected);
    EXPECT_EQ(s.At(ring.left - 1, kRingRow), ui::BLACK) << "just outside";
    EXPECT_EQ(s.At(ring.right, kRingRow), ui::BLACK) << "just outside";
  }
  // No condition here: this ring has the pen's colour even at the floor, where the outer rings are
  // all black.
  EXPECT_EQ(s.At(kInnermostRing.left, kRingRow), c.pen);
  EXPECT_EQ(s.At(kInnermostRing.right - 1, kRingRow), c.pen);
  EXPECT_EQ(s.At(kInnermostRing.left + kPenWidth, kRingRow), ui::BLACK) << "filled black inside";
  EXPECT_EQ(s.At(kInnermostRing.left - 1, kRingRow), ui::BLACK);

  EXPECT_EQ(s.At(kScaleColumn, kFirstFilledRow - 1), ui::BLACK) << "above the fill";
  EXPECT_EQ(s.At(kScaleColumn, kFirstFilledRow), c.pen);
  EXPECT_EQ(s.At(kScaleColumn, c.lastFilledRow), c.pen);
  // A new case must not end just above a rung: -83 would fill down to row 179, and row 180 is a
  // yellow rung, not black.
  EXPECT_EQ(s.At(kScaleColumn, c.lastFilledRow + 1), ui::BLACK) << "below the fill";

  // The last line's ends lie on the trapezoid's 45-degree sides, widened by the pen.
  const int lastLine = c.lastFilledRow - kPenWidth / 2;
  // The left side follows x = 265 - y and the right one x = y - 25, mirrored about column 120. At
  // the floor the last line is row 170, so with two more pixels of pen on each side it runs from
  // 93 to 146.
  const int leftEnd = 265 - lastLine - kPenWidth / 2;
  const int rightEnd = lastLine - 25 - 1 + kPenWidth / 2;
  EXPECT_EQ(s.At(leftEnd, lastLine), c.pen);
  // The pixel beyond the end only has to differ from the pen, so the check doesn't depend on what
  // else is drawn there.
  EXPECT_NE(s.At(leftEnd - 1, lastLine), c.pen);
  EXPECT_EQ(s.At(rightEnd, lastLine), c.pen);
  EXPECT_NE(s.At(rightEnd + 1, lastLine), c.pen);
}

// The cases sit on both sides of each step. A level on a multiple of ten still belongs to the
// lower step, as -80 is mauve with one ring and -79 dark red with two. The outermost cases, -100,
// -20 and 127, are limited to the ends of the scale.
INSTANTIATE_TEST_SUITE_P(
    Table, GeigerLevel,
    ::testing::Values(LevelCase{"NothingMeasuredIsShownAsTheFloor", -100, ui::MAUVE, 0, 172},
                      LevelCase{"Floor", -90, ui::MAUVE, 0, 172},
                      LevelCase{"JustAboveTheFloor", -89, ui::MAUVE, 1, 173},
                      LevelCase{"Minus80", -80, ui::MAUVE, 1, 182},
                      LevelCase{"Minus79", -79, ui::DARK_RED, 2, 183},
                      LevelCase{"Minus70", -70, ui::DARK_RED, 2, 192},
                      LevelCase{"Minus65", -65, ui::ORANGE, 3, 197},
                      LevelCase{"Minus60", -60, ui::ORANGE, 3, 202},
                      LevelCase{"Minus55", -55, ui::YELLOW, 4, 207},
                      LevelCase{"Minus50", -50, ui::YELLOW, 4, 212},
                      LevelCase{"Minus49", -49, ui::WHITE, 5, 213},
                      LevelCase{"Minus40", -40, ui::WHITE, 5, 222},
                      LevelCase{"Minus39", -39, ui::WHITE, 6, 223},
                      LevelCase{"Ceiling", -30, ui::WHITE, 6, 232},
                      LevelCase{"StrongerIsShownAsTheCeiling", -20, ui::WHITE, 6, 232},
                      LevelCase{"Strongest", 127, ui::WHITE, 6, 232}),
    ui_test::CaseName());

TEST_F(GeigerTest, NameBandShowsTheSelectedAccessPointWhiteOnBlue) {
  ClientSurface s;
  Draw(s);
  // The corners of the band, which takes rows 21 to 45 over the full width of 240 pixels.
  for (const gdi::Point p : {gdi::Point{0, 21}, gdi::Point{239, 21}, gdi::Point{0, 45}, gdi::Point{239, 45}})
    EXPECT_EQ(s.At(p.x, p.y), ui::BLUE) << p.x << "," << p.y;
  EXPECT_EQ(s.At(0, 20), ui::BLACK);
  EXPECT_EQ(s.At(0, 46), ui::BLACK);
  // CompareText gives back an empty string when the pixels match. Captions and values share their
  // rows and differ only in where they start, x 5 and x 40.
  EXPECT_EQ(CompareText(s, "MAC", {5, 22, 30, 32}, ui::WHITE, ui::BLUE, TextFont::Small), "");
  EXPECT_EQ(CompareText(s, geiger_test::SELECTED_MAC, {40, 22, 240, 32}, ui::WHITE, ui::BLUE, TextFont::Small), "");
  EXPECT_EQ(CompareText(s, "SSID", {5, 32, 30, 42}, ui::WHITE, ui::BLUE, TextFont::Small), "");
  EXPECT_EQ(CompareText(s, geiger_test::SELECTED_SSID, {40, 32, 240, 42}, ui::WHITE, ui::BLUE, TextFont::Small), "");
}

TEST_F(GeigerTest, ScaleLabelsRungsAndOutlineAreYellowOnBlack) {
  SetSelectedRssi(-100);  // the fill covers only the top edge
  ClientSurface s;
  Draw(s);
  struct Label {
    const char* text;
    gdi::Rect rect;
  };
  // Each label is centred on its level's row and ends at x = 260 - row: "-90" at 90 on row 170,
  // "-80" at 80 on row 180.
  const Label labels[] = {{"-90", {70, 165, 90, 175}}, {"-80", {60, 175, 80, 185}}, {"-70", {50, 185, 70, 195}},
                          {"-60", {40, 195, 60, 205}}, {"-50", {30, 205, 50, 215}}, {"-40", {20, 215, 40, 225}},
                          {"-30", {10, 225, 30, 235}}};
  for (const Label& label : labels)
    EXPECT_EQ(CompareText(s, label.text, label.rect, ui::YELLOW, ui::BLACK, TextFont::Small), "");
  // Rungs from the label's right down to the right side; the outline's bottom and sides.
  for (const int y : {180, 190, 200, 210, 220}) {
    // Rungs widen by one pixel on each side per row: row 180 runs from x 85 to 154, row 220 from
    // 45 to 194.
    const int halfWidth = (y - 180) + 35;
    EXPECT_EQ(s.At(120 - halfWidth, y), ui::YELLOW) << "rung " << y;
    EXPECT_EQ(s.At(120 + halfWidth - 1, y), ui::YELLOW) << "rung " << y;
    EXPECT_EQ(s.At(120 + halfWidth, y), ui::BLACK) << "rung " << y << " ends";
    EXPECT_EQ(s.At(120, y + 1), ui::BLACK) << "one pixel high";
  }
  EXPECT_EQ(s.At(36, 230), ui::YELLOW);
  EXPECT_EQ(s.At(205, 230), ui::YELLOW);
  // Row 215 lies between the rungs at 210 and 220, and x 55 is clear of the labels, so yellow here
  // comes from the outline.
  EXPECT_EQ(s.At(55, 215), ui::YELLOW) << "left side";
  EXPECT_EQ(s.At(185, 215), ui::YELLOW) << "right side";
  EXPECT_EQ(s.At(120, 231), ui::BLACK);
}

TEST_F(GeigerTest, AntennaStandsOnTheScaleInSkyBlue) {
  // This level fills rows 168 to 207 in yellow, so the mast can be told from the fill where they
  // overlap.
  SetSelectedRssi(-55);
  ClientSurface s;
  Draw(s);
  EXPECT_EQ(s.At(100, 85), ui::SKY_BLUE);
  EXPECT_EQ(s.At(140, 85), ui::SKY_BLUE);
  EXPECT_NE(s.At(99, 85), ui::SKY_BLUE);
  EXPECT_NE(s.At(141, 85), ui::SKY_BLUE);
  EXPECT_EQ(s.At(120, 84), ui::BLACK);
  EXPECT_EQ(s.At(120, 115), ui::SKY_BLUE) << "the triangle's tip";
  EXPECT_EQ(s.At(120, 150), ui::SKY_BLUE) << "the mast";
  EXPECT_EQ(s.At(120, 169), ui::SKY_BLUE) << "the mast over the fill";
  EXPECT_EQ(s.At(120, 170), ui::YELLOW) << "the mast's last pixel is left out";
  EXPECT_EQ(s.At(121, 150), ui::BLACK);
}

TEST_F(GeigerTest, FooterShowsTheStatusLineAndTheMultipathSoftKey) {
  ClientSurface s;
  Draw(s);
  // The same kit draws the soft keys alone on a second surface, and the screen's bar has to equal
  // that picture pixel by pixel.
  ClientSurface reference;
  gdi::Font small;
  ui::CreateSmallFont(small, reference.dc);
  reference.dc.SelectObject(&small);
  kit.DrawSoftKeys(reference.dc, ui::SOFT_KEYS_GEIGER);
  const gdi::Rect bar = ui::SOFT_KEY_BAR_RECT;
  for (int y = bar.top; y < bar.bottom; ++y) {
    // ASSERT stops at the first differing pixel, so a wrong bar doesn't report thousands of
    // failures.
    for (int x = bar.left; x < bar.right; ++x) ASSERT_EQ(s.At(x, y), reference.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(ui::LabelsOf(ui::SOFT_KEYS_GEIGER).value()[0], "MPATH ");
  EXPECT_EQ(s.At(1, 241), ui::NAVY) << "the clock's status line while no GPS receiver reports";
  // CLEAR is the colour of pixels nothing has painted, so a single one left in the 240 by 270 area
  // fails the test.
  EXPECT_EQ(s.Count({0, 0, 240, 270}, ClientSurface::CLEAR), 0) << "the whole client area is painted";
}

}  // namespace
