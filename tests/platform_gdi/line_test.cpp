// Lines: every pixel but the last, dash gaps in the background colour, wide pens centred.
#include <climits>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Point;
using namespace gdi_test;

// Draws lines with narrow, dashed and wide pens on small white surfaces and checks which pixels
// changed. SelectNewPen creates a pen in the caller's object and selects it into the surface; then
// MoveTo sets the start, and LineTo draws and leaves the current position at its end, so further
// calls continue the outline. The dash tests set the background colour before drawing, because the
// gaps take it. Tables cover the directions, pen widths and far-off coordinates.
void SelectNewPen(Surface& s, gdi::Pen& pen, int style, int width, gdi::Color color) {
  ASSERT_TRUE(pen.CreatePen(style, width, color));
  ASSERT_NE(s.dc.SelectObject(&pen), nullptr);
}

struct LineCase {
  const char* name;
  Point from;
  Point to;
  std::vector<Point> drawn;  // every pixel the line must touch, in order
};

// A shallow line steps along x and rounds y to the nearest row: from (0, 0) to (5, 2), x 1 to 4
// give 0.4, 0.8, 1.2 and 1.6, hence rows 0, 1, 1 and 2. The steep case swaps the axes. A line of
// no length paints nothing, as its one pixel is also its end.
const LineCase LINE_CASES[] = {
    {"right", {10, 10}, {14, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
    {"left", {14, 10}, {10, 10}, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
    {"down", {10, 10}, {10, 13}, {{10, 10}, {10, 11}, {10, 12}}},
    {"up", {10, 13}, {10, 10}, {{10, 13}, {10, 12}, {10, 11}}},
    {"down right", {10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}}},
    {"up left", {13, 13}, {10, 10}, {{13, 13}, {12, 12}, {11, 11}}},
    {"down left", {13, 10}, {10, 13}, {{13, 10}, {12, 11}, {11, 12}}},
    {"up right", {10, 13}, {13, 10}, {{10, 13}, {11, 12}, {12, 11}}},
    {"shallow", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"steep", {0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
    {"one step", {7, 7}, {8, 7}, {{7, 7}}},
    {"no length", {7, 7}, {7, 7}, {}},
};

class GdiLineTo : public ::testing::TestWithParam<LineCase> {};

TEST_P(GdiLineTo, DrawsEveryPixelButTheLast) {
  const LineCase& c = GetParam();
  Surface s(40, 40);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, 1, RED);
  s.dc.MoveTo(c.from.x, c.from.y);
  EXPECT_TRUE(s.dc.LineTo(c.to.x, c.to.y));
  for (Point p : c.drawn) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  EXPECT_EQ(s.At(c.to.x, c.to.y), WHITE) << "the end point is left out";
  // Together with the loop above, the count rules out stray red pixels elsewhere.
  EXPECT_EQ(s.Count(RED), static_cast<int>(c.drawn.size()));
  EXPECT_EQ(s.dc.GetCurrentPosition(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Directions, GdiLineTo, ::testing::ValuesIn(LINE_CASES), CaseName());

TEST(GdiLineTo, ConnectedLinesCloseAnOutline) {
  Surface s(40, 40);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, 1, RED);
  const gdi::Point previous = s.dc.MoveTo(5, 5);
  EXPECT_EQ(previous, (Point{0, 0}));
  // Each line leaves out its end and the next one starts there, so every corner is painted once;
  // the last end, (5, 5), was the first line's start. That makes 15 + 10 + 15 + 10 = 50 pixels.
  for (Point p : {Point{20, 5}, Point{20, 15}, Point{5, 15}, Point{5, 5}}) s.dc.LineTo(p.x, p.y);
  for (Point p : {Point{5, 5}, Point{20, 5}, Point{20, 15}, Point{5, 15}, Point{12, 5}, Point{20, 10}}) {
    EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  }
  EXPECT_EQ(s.Count(RED), 2 * 15 + 2 * 10);
}

// The dash pattern: 18 pixels of pen, 6 of background colour, from the line's first pixel.
TEST(GdiDashedPen, PaintsItsGapsWithTheBackgroundColour) {
  Surface s(120, 10, WHITE);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_DASH, 1, BLUE);
  s.dc.SetBkColor(GREY);
  s.dc.MoveTo(0, 5);
  s.dc.LineTo(100, 5);
  struct Probe {
    int x;
    gdi::Color expected;
  };
  // The pattern repeats every 24 pixels: 90 % 24 = 18 is the first pixel of a gap, 99 % 24 = 3
  // lies in a dash, and 100 is the end point, which stays white.
  for (Probe p : {Probe{0, BLUE}, Probe{17, BLUE}, Probe{18, GREY}, Probe{23, GREY}, Probe{24, BLUE}, Probe{41, BLUE},
                  Probe{42, GREY}, Probe{90, GREY}, Probe{99, BLUE}, Probe{100, WHITE}}) {
    EXPECT_EQ(s.At(p.x, 5), p.expected) << "x " << p.x;
  }
  EXPECT_EQ(s.At(10, 4), WHITE);
  EXPECT_EQ(s.At(20, 6), WHITE);
}

TEST(GdiDashedPen, DottedPenAlternatesEveryThreePixels) {
  Surface s(20, 20);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_DOT, 1, BLUE);
  s.dc.SetBkColor(GREY);
  s.dc.MoveTo(3, 0);
  s.dc.LineTo(3, 12);
  const gdi::Color expected[] = {BLUE, BLUE, BLUE, GREY, GREY, GREY, BLUE, BLUE, BLUE, GREY, GREY, GREY, WHITE};
  for (int y = 0; y < 13; ++y) EXPECT_EQ(s.At(3, y), expected[y]) << "y " << y;
}

TEST(GdiDashedPen, WiderThanOnePixelDrawsSolid) {
  Surface s(100, 20);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_DASH, 2, BLUE);
  s.dc.SetBkColor(GREY);
  s.dc.MoveTo(0, 10);
  s.dc.LineTo(60, 10);
  // No grey at all means no gaps: the dash style is given up once the pen is wider than one pixel.
  EXPECT_EQ(s.Count(GREY), 0);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(s.At(x, 10), BLUE) << "x " << x;
}

struct WidePenCase {
  const char* name;
  int width;
  int firstOffset;  // of the band across the line, relative to it
  int endOffset;    // exclusive
};

// The band starts at -(width / 2) and is width pixels across, so an even width has its extra pixel
// on the upper or left side.
const WidePenCase WIDE_CASES[] = {
    {"width 2", 2, -1, 1},
    {"width 3", 3, -1, 2},
    {"width 5", 5, -2, 3},
};

class GdiWidePen : public ::testing::TestWithParam<WidePenCase> {};

TEST_P(GdiWidePen, HorizontalLineIsCentred) {
  const WidePenCase& c = GetParam();
  Surface s(100, 100);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, c.width, RED);
  s.dc.MoveTo(20, 50);
  s.dc.LineTo(60, 50);
  for (int dy = c.firstOffset - 1; dy <= c.endOffset; ++dy) {
    const bool inBand = dy >= c.firstOffset && dy < c.endOffset;
    EXPECT_EQ(s.At(40, 50 + dy), inBand ? RED : WHITE) << "offset " << dy;
  }
  // The last centre is 59, and the pen also reaches beyond both ends: width 5 paints x 18 to 61
  // and y 48 to 52, giving {18, 48, 62, 53}.
  EXPECT_EQ(s.Touched(), (gdi::Rect{20 + c.firstOffset, 50 + c.firstOffset, 59 + c.endOffset, 50 + c.endOffset}));
}

TEST_P(GdiWidePen, VerticalLineIsCentred) {
  const WidePenCase& c = GetParam();
  Surface s(100, 100);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, c.width, RED);
  s.dc.MoveTo(50, 20);
  s.dc.LineTo(50, 60);
  for (int dx = c.firstOffset - 1; dx <= c.endOffset; ++dx) {
    const bool inBand = dx >= c.firstOffset && dx < c.endOffset;
    EXPECT_EQ(s.At(50 + dx, 40), inBand ? RED : WHITE) << "offset " << dx;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, GdiWidePen, ::testing::ValuesIn(WIDE_CASES), CaseName());

TEST(GdiWidePen, CornersOfConnectedLinesAreFilled) {
  Surface s(100, 100);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, 5, RED);
  s.dc.MoveTo(20, 20);
  s.dc.LineTo(60, 20);
  s.dc.LineTo(60, 60);
  // The first line's last centre is 59, so it reaches x 61; column 62 comes from the second line,
  // which starts at (60, 20).
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) EXPECT_EQ(s.At(60 + dx, 20 + dy), RED) << dx << "," << dy;
  }
}

TEST(GdiPen, CreationChecksStyleAndWidth) {
  struct Case {
    int style;
    int width;
    bool ok;
  };
  // Widths from 1 to 32 are accepted; 7 and -1 name no pen style.
  for (Case c : {Case{gdi::PS_SOLID, 1, true}, Case{gdi::PS_SOLID, 5, true}, Case{gdi::PS_SOLID, 32, true},
                 Case{gdi::PS_DASH, 1, true}, Case{gdi::PS_DOT, 1, true}, Case{gdi::PS_SOLID, 0, false},
                 Case{gdi::PS_SOLID, -1, false}, Case{gdi::PS_SOLID, 33, false}, Case{gdi::PS_SOLID, INT_MAX, false},
                 Case{7, 1, false}, Case{-1, 1, false}}) {
    gdi::Pen pen;
    EXPECT_EQ(pen.CreatePen(c.style, c.width, RED), c.ok) << c.style << " " << c.width;
    EXPECT_EQ(pen.IsValid(), c.ok);
  }
}

// Coordinates anywhere in the int range are clipped before the line is walked.
struct FarLineCase {
  const char* name;
  int width;
  Point from;
  Point to;
  std::vector<Point> drawn;
};

// From INT_MIN to INT_MAX the difference does not fit an int. The wide pen at y 5 covers rows 3 to
// 7, and at y 50 rows 48 to 52, which miss the 40-pixel surface.
const FarLineCase FAR_CASES[] = {
    {"diagonal through", 1, {-2000000000, -2000000000}, {2000000000, 2000000000}, {{0, 0}, {10, 10}, {39, 39}}},
    {"horizontal through", 1, {INT_MIN, 5}, {INT_MAX, 5}, {{0, 5}, {39, 5}}},
    {"wide horizontal through", 5, {INT_MIN, 5}, {INT_MAX, 5}, {{0, 3}, {39, 7}}},
    {"vertical through", 1, {7, INT_MAX}, {7, INT_MIN}, {{7, 0}, {7, 39}}},
    {"entirely outside", 1, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {}},
    {"wide entirely outside", 5, {-1000000, 50}, {1000000, 50}, {}},
};

class GdiFarLine : public ::testing::TestWithParam<FarLineCase> {};

TEST_P(GdiFarLine, ClipsWithoutWalkingTheWholeLine) {
  const FarLineCase& c = GetParam();
  Surface s(40, 40);
  gdi::Pen pen;
  SelectNewPen(s, pen, gdi::PS_SOLID, c.width, RED);
  s.dc.MoveTo(c.from.x, c.from.y);
  s.dc.LineTo(c.to.x, c.to.y);
  for (Point p : c.drawn) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  // With no pixels listed the loop above checks nothing, so the whole surface is counted.
  if (c.drawn.empty()) {
    EXPECT_EQ(s.Count(RED), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Coordinates, GdiFarLine, ::testing::ValuesIn(FAR_CASES), CaseName());

}  // namespace
