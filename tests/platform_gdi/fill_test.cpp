// Fills and frames: right and bottom edges are exclusive, frames lie inside their rectangle.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Point;
using gdi::Rect;
using namespace gdi_test;

// Paints rectangles on a white Surface and samples pixels at and just beyond their edges.
// FillSolidRect and FillRect run over the same table, so both have to agree on the pixels a
// rectangle covers; FrameRect has its own table and is also checked by the bounding box of all it
// painted. Further tests cover the background colour that FillSolidRect leaves behind and brushes
// that cannot paint.
struct FillCase {
  const char* name;
  Rect rect;
  std::vector<Point> inside;
  std::vector<Point> outside;
};

// {10, 10, 20, 20} covers 10 to 19 both ways, and a rectangle with right <= left is empty rather
// than turned round. For the whole int range, right - left does not fit an int, so clipping has to
// come before any such subtraction.
const FillCase FILL_CASES[] = {
    {"status line band", {0, 240, 240, 255}, {{0, 240}, {239, 240}, {0, 254}, {239, 254}}, {{0, 239}, {0, 255}, {120, 255}}},
    {"small box", {10, 10, 20, 20}, {{10, 10}, {19, 10}, {10, 19}, {19, 19}}, {{9, 10}, {20, 10}, {10, 9}, {10, 20}, {20, 20}}},
    {"one pixel", {5, 6, 6, 7}, {{5, 6}}, {{4, 6}, {6, 6}, {5, 5}, {5, 7}}},
    {"empty width", {10, 10, 10, 20}, {}, {{10, 10}, {9, 10}, {10, 15}}},
    {"inverted", {20, 20, 10, 10}, {}, {{15, 15}, {10, 10}, {19, 19}}},
    {"past every edge", {-5, -5, 1000, 1000}, {{0, 0}, {239, 269}}, {}},
    {"far outside", {INT_MIN, INT_MIN, -100000, -100000}, {}, {{0, 0}}},
    {"whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {{0, 0}, {239, 269}, {120, 135}}, {}},
};

class GdiFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(GdiFill, SolidRectCoversLeftTopButNotRightBottom) {
  const FillCase& c = GetParam();
  Surface s(240, 270);
  s.dc.FillSolidRect(c.rect, NAVY);
  for (Point p : c.inside) EXPECT_EQ(s.At(p.x, p.y), NAVY) << p;
  for (Point p : c.outside) EXPECT_EQ(s.At(p.x, p.y), WHITE) << p;
}

TEST_P(GdiFill, BrushFillMatchesSolidFill) {
  const FillCase& c = GetParam();
  Surface s(240, 270);
  gdi::Brush brush;
  ASSERT_TRUE(brush.CreateSolidBrush(RED));
  s.dc.FillRect(c.rect, &brush);
  for (Point p : c.inside) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  for (Point p : c.outside) EXPECT_EQ(s.At(p.x, p.y), WHITE) << p;
}

INSTANTIATE_TEST_SUITE_P(Rects, GdiFill, ::testing::ValuesIn(FILL_CASES), CaseName());

TEST(GdiFillSolidRect, MakesItsColourTheBackgroundColour) {
  Surface s(50, 20);
  s.dc.SetBkColor(RED);
  s.dc.FillSolidRect({0, 0, 10, 10}, GREEN);
  EXPECT_EQ(s.dc.GetBkColor(), GREEN);
  // Text drawn next paints its cells in that colour.
  s.dc.SetTextColor(BLACK);
  // A space has no ink, so its cell shows the background colour, and (20, 0) lies outside the box
  // filled above.
  s.dc.DrawText(" ", {20, 0, 50, 20}, gdi::DT_LEFT);
  EXPECT_EQ(s.At(20, 0), GREEN);
}

TEST(GdiFillRect, WithoutAUsableBrushPaintsNothing) {
  Surface s(20, 20);
  gdi::Brush never;  // not created
  // Having been red once, this brush would show up if its colour outlived DeleteObject.
  gdi::Brush deleted;
  deleted.CreateSolidBrush(RED);
  deleted.DeleteObject();
  s.dc.FillRect({0, 0, 20, 20}, nullptr);
  s.dc.FillRect({0, 0, 20, 20}, &never);
  s.dc.FillRect({0, 0, 20, 20}, &deleted);
  s.dc.FrameRect({0, 0, 20, 20}, &never);
  EXPECT_EQ(s.Count(WHITE), 400);
}

struct FrameCase {
  const char* name;
  Rect rect;
  std::vector<Point> border;
  std::vector<Point> untouched;
};

// In a rectangle one pixel wide or high the opposite borders fall together, and two by two leaves
// no interior.
const FrameCase FRAME_CASES[] = {
    {"box", {10, 10, 20, 20},
     {{10, 10}, {19, 10}, {10, 19}, {19, 19}, {15, 10}, {10, 15}, {19, 15}, {15, 19}},
     {{11, 11}, {18, 18}, {15, 15}, {9, 15}, {20, 15}, {15, 9}, {15, 20}}},
    {"inc box", {205, 240, 238, 255},
     {{205, 240}, {237, 240}, {205, 254}, {237, 254}},
     {{206, 241}, {236, 253}, {238, 247}, {205, 255}, {204, 247}}},
    {"one column", {5, 5, 6, 10}, {{5, 5}, {5, 9}}, {{5, 10}, {6, 5}, {4, 5}}},
    {"one row", {5, 5, 10, 6}, {{5, 5}, {9, 5}}, {{10, 5}, {5, 6}}},
    {"two by two", {30, 30, 32, 32}, {{30, 30}, {31, 30}, {30, 31}, {31, 31}}, {{32, 30}, {30, 32}}},
};

class GdiFrameRect : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GdiFrameRect, DrawsOnePixelBorderInsideTheRectangle) {
  const FrameCase& c = GetParam();
  Surface s(240, 270);
  gdi::Brush red;
  red.CreateSolidBrush(RED);
  s.dc.FrameRect(c.rect, &red);
  for (Point p : c.border) EXPECT_EQ(s.At(p.x, p.y), RED) << p;
  for (Point p : c.untouched) EXPECT_EQ(s.At(p.x, p.y), WHITE) << p;
  // Touched has exclusive right and bottom edges too: for the inc box, columns 205 to 237 give a
  // right edge of 238.
  EXPECT_EQ(s.Touched(), c.rect);
}

INSTANTIATE_TEST_SUITE_P(Rects, GdiFrameRect, ::testing::ValuesIn(FRAME_CASES), CaseName());

}  // namespace
