// Copies between contexts: plain, nearest-neighbour stretched, and leaving out a key colour.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Color;
using namespace gdi_test;

// A colour that names its pixel, so a probe tells where a copied pixel came from.
Color Tag(int x, int y) { return Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77}; }

// A source whose every pixel carries its own coordinates.
Surface TaggedSource(int width, int height) {
  // Tag keeps each coordinate in one byte, so the tags are unique only while width and height are
  // at most 256.
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) s.dc.SetPixel(x, y, Tag(x, y));
  }
  return s;
}

TEST(GdiBitBlt, CopiesTheAreaAndNothingElse) {
  Surface source = TaggedSource(20, 20);
  Surface target(40, 40);
  ASSERT_TRUE(target.dc.BitBlt(10, 12, 5, 4, &source.dc, 3, 2));
  EXPECT_EQ(target.At(10, 12), Tag(3, 2));
  EXPECT_EQ(target.At(14, 15), Tag(7, 5));
  // Right and bottom are exclusive: 10 + 5 = 15 and 12 + 4 = 16.
  EXPECT_EQ(target.Touched(), (gdi::Rect{10, 12, 15, 16}));
}

struct ClippedCopyCase {
  const char* name;
  int x, y, w, h, sx, sy;
  // The area that must change, with an empty rectangle for a copy that draws nothing.
  gdi::Rect touched;
};

// For "source before its origin" the first 3 columns and 4 rows have no source, so drawing starts
// at 5 + 3 = 8 and 5 + 4 = 9 and still ends at 15. The far cases probe the arithmetic: INT_MIN +
// INT_MAX = -1 ends just outside the target, and INT_MAX - 5 + 10 does not fit an int.
const ClippedCopyCase CLIPPED_COPIES[] = {
    {"source partly outside", 0, 0, 10, 10, 15, 15, {0, 0, 5, 5}},
    {"source before its origin", 5, 5, 10, 10, -3, -4, {8, 9, 15, 15}},
    {"target partly outside", 35, 36, 10, 10, 0, 0, {35, 36, 40, 40}},
    {"target before its origin", -5, -6, 10, 10, 0, 0, {0, 0, 5, 4}},
    {"far away", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, {}},
    {"far source", 0, 0, 10, 10, INT_MAX - 5, INT_MIN, {}},
    {"nothing", 0, 0, 0, 0, 0, 0, {}},
};

class GdiBitBltClipped : public ::testing::TestWithParam<ClippedCopyCase> {};

TEST_P(GdiBitBltClipped, CopiesOnlyWhatBothSidesHave) {
  const ClippedCopyCase& c = GetParam();
  Surface source = TaggedSource(20, 20);
  Surface target(40, 40);
  // A copy clipped to nothing still succeeds; false is kept for bad arguments.
  EXPECT_TRUE(target.dc.BitBlt(c.x, c.y, c.w, c.h, &source.dc, c.sx, c.sy));
  EXPECT_EQ(target.Touched(), c.touched);
  if (!c.touched.IsEmpty()) {
    const int x = c.touched.left;
    const int y = c.touched.top;
    // Clipping must not shift the picture: at (8, 9) in the second case the source pixel is (8 - 5
    // - 3, 9 - 5 - 4) = (0, 0).
    EXPECT_EQ(target.At(x, y), Tag(x - c.x + c.sx, y - c.y + c.sy));
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, GdiBitBltClipped, ::testing::ValuesIn(CLIPPED_COPIES), CaseName());

TEST(GdiBitBlt, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
  Surface s = TaggedSource(20, 20);
  // The areas overlap by one step down and right. Copying in place from the top left would read
  // pixels already written and carry Tag(0, 0) along the diagonal to (10, 10).
  ASSERT_TRUE(s.dc.BitBlt(1, 1, 10, 10, &s.dc, 0, 0));
  EXPECT_EQ(s.At(1, 1), Tag(0, 0));
  EXPECT_EQ(s.At(10, 10), Tag(9, 9));
  EXPECT_EQ(s.At(0, 0), Tag(0, 0));
}

TEST(GdiBitBlt, RejectsNegativeSizesAndMissingSources) {
  Surface s(10, 10);
  Surface source(10, 10);
  EXPECT_FALSE(s.dc.BitBlt(0, 0, -1, 5, &source.dc, 0, 0));
  EXPECT_FALSE(s.dc.BitBlt(0, 0, 5, -1, &source.dc, 0, 0));
  EXPECT_FALSE(s.dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0));
  EXPECT_FALSE(s.dc.StretchBlt(0, 0, 5, 5, &source.dc, 0, 0, -5, 5));
  // A rejected call must leave the target as it was.
  EXPECT_EQ(s.Touched(), (gdi::Rect{}));
}

struct StretchCase {
  const char* name;
  int w, h;    // destination size at (0, 0)
  int sw, sh;  // source size at (0, 0)
  // Destination pixel -> source pixel it must show.
  std::vector<std::pair<gdi::Point, gdi::Point>> probes;
};

// The source pixel is the destination times the source size over the destination size, rounded
// down. For "three halves across" x 5 gives 5 * 4 / 6 = 3 and x 1 gives 0.
const StretchCase STRETCH_CASES[] = {
    {"same size", 8, 8, 8, 8, {{{0, 0}, {0, 0}}, {{7, 7}, {7, 7}}, {{3, 5}, {3, 5}}}},
    {"twice as large", 8, 8, 4, 4,
     {{{0, 0}, {0, 0}}, {{1, 1}, {0, 0}}, {{2, 0}, {1, 0}}, {{3, 3}, {1, 1}}, {{7, 7}, {3, 3}}, {{6, 1}, {3, 0}}}},
    {"half as large", 4, 4, 8, 8, {{{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}, {{1, 1}, {2, 2}}, {{3, 3}, {6, 6}}}},
    {"three halves across", 6, 4, 4, 4, {{{0, 0}, {0, 0}}, {{1, 0}, {0, 0}}, {{2, 0}, {1, 0}}, {{5, 0}, {3, 0}}}},
};

class GdiStretchBlt : public ::testing::TestWithParam<StretchCase> {};

TEST_P(GdiStretchBlt, PicksTheNearestSourcePixel) {
  const StretchCase& c = GetParam();
  Surface source = TaggedSource(c.sw, c.sh);
  Surface target(20, 20);
  ASSERT_TRUE(target.dc.StretchBlt(0, 0, c.w, c.h, &source.dc, 0, 0, c.sw, c.sh));
  for (const auto& [at, from] : c.probes) EXPECT_EQ(target.At(at.x, at.y), Tag(from.x, from.y)) << at;
  EXPECT_EQ(target.Touched(), (gdi::Rect{0, 0, c.w, c.h}));
}

INSTANTIATE_TEST_SUITE_P(Scales, GdiStretchBlt, ::testing::ValuesIn(STRETCH_CASES), CaseName());

// A 240 x 215 background stretched to 240 x 240: bitmap row r lands on screen row r * 240 / 215,
// so the quality scale's bands (rows 124, 169, 197) begin at screen rows 139, 189 and 220.
TEST(GdiStretchBlt, BackgroundRowsLandWhereTheScreensExpectThem) {
  Surface source(240, 215, BLACK);
  source.dc.FillSolidRect({16, 124, 42, 169}, {0, 255, 0});
  source.dc.FillSolidRect({16, 169, 42, 197}, YELLOW);
  source.dc.FillSolidRect({16, 197, 42, 211}, RED);
  Surface target(240, 270);
  target.dc.StretchBlt(0, 0, 240, 240, &source.dc, 0, 0, 240, 215);
  struct Probe {
    int y;
    Color expected;
  };
  // The probes sit on both sides of each edge. Going back from the screen, 138 * 215 / 240 is row
  // 123, still black, and 139 gives row 124, the first green one.
  for (Probe p : {Probe{138, BLACK}, Probe{139, {0, 255, 0}}, Probe{188, {0, 255, 0}}, Probe{189, YELLOW},
                  Probe{219, YELLOW}, Probe{220, RED}, Probe{234, RED}}) {
    // The width is not stretched, so column 40 lies inside the bands, which cover 16 to 41.
    EXPECT_EQ(target.At(40, p.y), p.expected) << "y " << p.y;
  }
}

TEST(GdiStretchBlt, ClipsAStretchThatReachesFarOutside) {
  Surface source = TaggedSource(4, 4);
  Surface target(20, 20);
  // Target pixel 0 lies 1000000 into the stretch, and 1000000 * 4 / 2000000 = 2.
  ASSERT_TRUE(target.dc.StretchBlt(-1000000, -1000000, 2000000, 2000000, &source.dc, 0, 0, 4, 4));
  EXPECT_EQ(target.At(0, 0), Tag(2, 2)) << "the middle of the source lands on the visible area";
  // For these extreme sizes only success is asked, not which pixels appear.
  EXPECT_TRUE(target.dc.StretchBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &source.dc, 0, 0, 4, 4));
  EXPECT_TRUE(target.dc.StretchBlt(0, 0, 20, 20, &source.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

TEST(GdiTransparentImage, LeavesOutTheKeyColour) {
  Surface picture(4, 4, YELLOW);
  picture.dc.FillSolidRect({1, 1, 3, 3}, RED);
  picture.dc.SetPixel(0, 3, BLUE);
  Surface target(20, 20, GREY);
  // Everything doubles in size from (2, 2): the red square from 1 to 3 covers 4 to 8, and the blue
  // pixel (0, 3) covers x 2 to 3 and y 8 to 9.
  ASSERT_TRUE(target.dc.TransparentImage(2, 2, 8, 8, &picture.dc, 0, 0, 4, 4, YELLOW));
  EXPECT_EQ(target.At(2, 2), GREY) << "key pixels leave the background";
  EXPECT_EQ(target.At(4, 4), RED);
  EXPECT_EQ(target.At(7, 7), RED);
  EXPECT_EQ(target.At(8, 8), GREY);
  EXPECT_EQ(target.At(2, 9), BLUE);
  EXPECT_EQ(target.At(3, 8), BLUE);
  EXPECT_EQ(target.Count(YELLOW), 0);
  // Blue sets the left and bottom edges, red the top and right ones.
  EXPECT_EQ(target.Touched(GREY), (gdi::Rect{2, 4, 8, 10}));
}

}  // namespace
