// Ellipses and rectangles: outlined with the pen and filled with the brush, inside their box.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Point;
using gdi::Rect;
using namespace gdi_test;

// Boxes are half-open: right and bottom are the first column and row outside. {10, 10, 50, 40}
// therefore ends at column 49 and row 39, which is why 49 and 39 appear among the outline probes
// and 50 and 40 among the untouched ones.
struct ShapeCase {
  const char* name;
  Rect box;
  // The whole pen width lies inside the box. With width 5 and a left edge of 90 the outline covers
  // columns 90 to 94, and the brush starts at 95.
  int penWidth;
  std::vector<Point> outline;
  // Empty where the pen leaves no interior: a box 8 pixels wide has no room between two strokes of
  // 5.
  std::vector<Point> fill;
  std::vector<Point> untouched;
};

// Probes on the box's edges, at its middle rows and columns, just outside it and at its corners,
// which an ellipse leaves out.
const ShapeCase ELLIPSE_CASES[] = {
    {"thin", {10, 10, 50, 40}, 1,
     {{10, 24}, {10, 25}, {49, 24}, {49, 25}, {29, 10}, {30, 10}, {29, 39}, {30, 39}},
     {{30, 25}, {11, 25}, {48, 25}, {30, 11}, {30, 38}},
     {{9, 25}, {50, 25}, {30, 9}, {30, 40}, {10, 10}, {49, 10}, {10, 39}, {49, 39}}},
    {"geiger inner ring", {90, 70, 150, 120}, 5,
     {{90, 95}, {94, 95}, {145, 95}, {149, 95}, {120, 70}, {120, 74}, {120, 115}, {120, 119}},
     {{95, 95}, {144, 95}, {120, 75}, {120, 114}, {120, 95}},
     {{89, 95}, {150, 95}, {120, 69}, {120, 120}, {90, 70}, {149, 119}}},
    {"pen wider than half the box", {10, 10, 18, 18}, 5,
     {{10, 14}, {14, 14}, {17, 13}, {13, 10}},
     {},
     {{9, 14}, {18, 14}, {10, 10}, {17, 17}}},
};

class GdiEllipse : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GdiEllipse, OutlinesWithThePenAndFillsWithTheBrushInsideTheBox) {
  const ShapeCase& c = GetParam();
  Surface s(240, 270);
  gdi::Pen pen;
  gdi::Brush brush;
  // ASSERT stops the case here, because without its pen or brush every colour check below would
  // fail for the wrong reason.
  ASSERT_TRUE(pen.CreatePen(gdi::PS_SOLID, c.penWidth, RED));
  ASSERT_TRUE(brush.CreateSolidBrush(BLUE));
  s.dc.SelectObject(&pen);
  s.dc.SelectObject(&brush);
  EXPECT_TRUE(s.dc.Ellipse(c.box));
  for (Point p : c.outline) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  for (Point p : c.fill) EXPECT_EQ(s.At(p.x, p.y), BLUE) << p;
  for (Point p : c.untouched) EXPECT_EQ(s.At(p.x, p.y), WHITE) << p;
  EXPECT_EQ(s.Touched(), c.box) << "the ellipse touches each side of its box and stays inside it";
}

INSTANTIATE_TEST_SUITE_P(Boxes, GdiEllipse, ::testing::ValuesIn(ELLIPSE_CASES), CaseName());

TEST(GdiEllipse, IsSymmetricAboutBothAxes) {
  Surface s(60, 50);
  gdi::Brush brush;
  brush.CreateSolidBrush(BLUE);
  s.dc.SelectObject(&brush);
  // The box is 54 wide and 41 high, so one test covers an even and an odd side.
  const Rect box{3, 4, 57, 45};
  s.dc.Ellipse(box);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      // The last column inside the box is right - 1, hence the - 1: here mirrorX is 59 - x, which
      // pairs 3 with 56. mirrorY is 48 - y, which pairs 4 with 44 and leaves the middle row 24
      // facing itself.
      const int mirrorX = box.left + box.right - 1 - x;
      const int mirrorY = box.top + box.bottom - 1 - y;
      ASSERT_EQ(s.At(x, y), s.At(mirrorX, y)) << x << "," << y;
      ASSERT_EQ(s.At(x, y), s.At(x, mirrorY)) << x << "," << y;
    }
  }
}

// The rings of the signal-strength picture: ellipses drawn from the outside in, each filled black,
// leave one ring per ellipse in the pen's colour.
TEST(GdiEllipse, NestedFilledEllipsesLeaveRings) {
  Surface s(240, 270, BLACK);
  gdi::Pen pen;
  gdi::Brush black;
  pen.CreatePen(gdi::PS_SOLID, 5, YELLOW);
  black.CreateSolidBrush(BLACK);
  s.dc.SelectObject(&pen);
  s.dc.SelectObject(&black);
  // The order matters, since a larger ellipse drawn later would cover the smaller ones with its
  // black fill. Each box is 10 pixels further in at the sides but just 3 at top and bottom, so
  // 5-pixel rings have gaps between them along the middle row, while at the top and bottom they
  // overlap.
  s.dc.Ellipse({60, 61, 180, 129});
  s.dc.Ellipse({70, 64, 170, 126});
  s.dc.Ellipse({80, 67, 160, 123});
  s.dc.Ellipse({90, 70, 150, 120});
  // Along the middle row: ring, black gap, ring, ... from each box's left edge.
  for (int left : {60, 70, 80, 90}) {
    EXPECT_EQ(s.At(left, 95), YELLOW) << left;
    // First and last pixel of a 5-pixel ring, for example columns 60 and 64.
    EXPECT_EQ(s.At(left + 4, 95), YELLOW) << left;
  }
  // The gap after the first ring is columns 65 to 69, and the probe takes its middle, 67.
  for (int gap : {65, 75, 85}) EXPECT_EQ(s.At(gap + 2, 95), BLACK) << gap;
  EXPECT_EQ(s.At(120, 95), BLACK);
}

TEST(GdiEllipse, FarOutsideBoxesDoNotCrashOrTakeLong) {
  Surface s(40, 40);
  // The width of this box, INT_MAX - INT_MIN, does not fit an int, so size arithmetic has to be
  // done in a wider type.
  EXPECT_TRUE(s.dc.Ellipse({INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
  EXPECT_EQ(s.At(20, 20), WHITE) << "inside the stock white brush's fill";
  EXPECT_TRUE(s.dc.Ellipse({-2000000000, 10, 2000000000, 30}));
  EXPECT_TRUE(s.dc.Ellipse({INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}));
  // An empty box is no error: the call still returns true.
  EXPECT_TRUE(s.dc.Ellipse({10, 10, 10, 10}));
}

// Unlike an ellipse, a rectangle owns its corners, so they are outline probes here. The list frame
// spans the full width of the 240-pixel surface, which leaves room for outside probes just above
// it and below it, at rows 94 and 245.
const ShapeCase RECTANGLE_CASES[] = {
    {"thin", {10, 10, 30, 20}, 1,
     {{10, 10}, {29, 10}, {10, 19}, {29, 19}, {20, 10}, {10, 15}},
     {{11, 11}, {28, 18}},
     {{9, 10}, {30, 10}, {10, 20}, {10, 9}}},
    {"list frame", {0, 95, 240, 245}, 1,
     {{0, 95}, {239, 95}, {0, 244}, {239, 244}},
     {{1, 96}, {238, 243}},
     {{0, 94}, {0, 245}}},
    {"wide", {10, 10, 30, 30}, 3,
     {{10, 10}, {12, 12}, {27, 27}, {29, 29}, {20, 12}},
     {{13, 13}, {26, 26}},
     {{9, 9}, {30, 30}}},
};

class GdiRectangle : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GdiRectangle, OutlinesInsideAndFillsTheRest) {
  const ShapeCase& c = GetParam();
  Surface s(240, 270);
  gdi::Pen pen;
  gdi::Brush brush;
  ASSERT_TRUE(pen.CreatePen(gdi::PS_SOLID, c.penWidth, RED));
  ASSERT_TRUE(brush.CreateSolidBrush(BLUE));
  s.dc.SelectObject(&pen);
  s.dc.SelectObject(&brush);
  EXPECT_TRUE(s.dc.Rectangle(c.box));
  for (Point p : c.outline) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  for (Point p : c.fill) EXPECT_EQ(s.At(p.x, p.y), BLUE) << p;
  for (Point p : c.untouched) EXPECT_EQ(s.At(p.x, p.y), WHITE) << p;
  EXPECT_EQ(s.Touched(), c.box);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GdiRectangle, ::testing::ValuesIn(RECTANGLE_CASES), CaseName());

TEST(GdiRectangle, DashedOutlineKeepsItsPattern) {
  Surface s(100, 40);
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_DASH, 1, RED);
  s.dc.SelectObject(&pen);
  // The gaps between dashes take the background colour. Grey differs from the pen, the brush and
  // the surface, so a gap cannot be mistaken for something left unpainted.
  s.dc.SetBkColor(GREY);
  s.dc.Rectangle({0, 0, 60, 30});
  EXPECT_EQ(s.At(0, 0), RED);
  EXPECT_EQ(s.At(20, 0), GREY);
  EXPECT_EQ(s.At(30, 15), WHITE) << "filled with the stock white brush";
}

}  // namespace
