// DrawText: clipped to its rectangle, opaque character cells, DT_CENTER, line breaks at '\n',
// a glyph for every Latin-1 byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using gdi::Rect;
using namespace gdi_test;

// White surface, black text on yellow cells, in the 8-point "System" face.
class GdiDrawText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is given in tenths of a point, so 80 means 8 points.
    ASSERT_TRUE(font.CreatePointFont(80, "System"));
    s.dc.SelectObject(&font);
    s.dc.SetTextColor(BLACK);
    s.dc.SetBkColor(YELLOW);
  }

  // Every pixel of r is text or cell colour.
  void ExpectPainted(const Rect& r) {
    // A failed ASSERT returns from this helper alone. The calling test goes on with its next line.
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const gdi::Color c = s.At(x, y);
        ASSERT_TRUE(c == BLACK || c == YELLOW) << "(" << x << ", " << y << ") is " << c;
      }
    }
  }

  Surface s{240, 100};
  gdi::Font font;
};

TEST_F(GdiDrawText, FormatZeroPaintsCellsFromTheTopLeft) {
  const gdi::Size extent = s.dc.GetTextExtent("RTC");
  EXPECT_EQ(s.dc.DrawText("RTC", {5, 42, 40, 53}, gdi::DT_LEFT), font.Height());
  // The expected area is the full extent of the text, not cut to the box, so this holds as long as
  // "RTC" fits into 35 by 11 pixels.
  const Rect cells{5, 42, 5 + extent.cx, 42 + extent.cy};
  ExpectPainted(cells);
  // Yellow cells alone would satisfy ExpectPainted, so some ink is asked for as well.
  EXPECT_GT(s.Count(BLACK), 10);
  EXPECT_EQ(s.Touched(), cells);
}

TEST_F(GdiDrawText, ClipsToItsRectangle) {
  const Rect box{10, 10, 30, 15};
  // The box is 20 by 5 pixels, too small for either line in both directions, so the text has to be
  // cut at the right and at the bottom.
  s.dc.DrawText("WWWWWWWWWW\nWWWWWWWW", box, gdi::DT_LEFT);
  EXPECT_EQ(s.Touched(), box);
  ExpectPainted(box);
}

TEST_F(GdiDrawText, VcenterWithoutSingleLineStartsAtTheTop) {
  s.dc.DrawText("Marker #-5", {145, 42, 209, 53}, gdi::DT_VCENTER);
  EXPECT_EQ(s.Touched().top, 42);
  EXPECT_EQ(s.Touched().left, 145);
}

TEST_F(GdiDrawText, VcenterWithSingleLineCentresVertically) {
  const int height = font.Height();
  s.dc.DrawText("AB", {0, 20, 100, 60}, gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  // Half of the spare height goes above the text. The box is 40 high, so a font height of 12, for
  // example, would start the cells at row 34.
  EXPECT_EQ(s.Touched().top, 20 + (40 - height) / 2);
}

struct CentreCase {
  const char* name;
  const char* text;
  Rect box;
};

const CentreCase CENTRE_CASES[] = {
    {"narrower", "1/5", {0, 10, 120, 30}},
    {"page text", "<< PAGE 1 OF 3 >>", {0, 23, 120, 37}},
    {"odd room", "X", {3, 0, 20, 20}},
    {"wider than the box", "UTILIZATION UTILIZATION", {100, 50, 140, 60}},
};

// GdiDrawText already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class GdiDrawTextCentre : public GdiDrawText, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(GdiDrawTextCentre, CentresTheCellsHorizontally) {
  const CentreCase& c = GetParam();
  const int width = s.dc.GetTextExtent(c.text).cx;
  s.dc.DrawText(c.text, c.box, gdi::DT_CENTER);
  // The division truncates. In the 17-pixel box a text 6 wide would leave 11 pixels, 5 of them on
  // the left. Text wider than its box gives a negative offset: 120 pixels in the 40-pixel box
  // would start at 100 - 40 = 60, and Intersect then keeps columns 100 to 139.
  const int left = c.box.left + (c.box.Width() - width) / 2;
  const Rect expected = Rect{left, c.box.top, left + width, c.box.top + font.Height()}.Intersect(c.box);
  EXPECT_EQ(s.Touched(), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, GdiDrawTextCentre, ::testing::ValuesIn(CENTRE_CASES), CaseName());

TEST_F(GdiDrawText, BreaksLinesAtNewlineOnly) {
  const int h = font.Height();
  const int firstWidth = s.dc.GetTextExtent("PEAK").cx;
  const int secondWidth = s.dc.GetTextExtent("HOLD ME").cx;
  EXPECT_EQ(s.dc.DrawText("PEAK\nHOLD ME", {10, 10, 200, 90}, gdi::DT_LEFT), 2 * h);
  EXPECT_EQ(s.At(10 + firstWidth, 10), WHITE) << "the first line's cells end after PEAK";
  // The second line starts at the same left edge, one font height further down.
  ExpectPainted({10, 10 + h, 10 + secondWidth, 10 + 2 * h});
  EXPECT_EQ(s.At(10, 10 + 2 * h), WHITE);
  // A "\r\n" pair is one break, like "\n".
  Surface other(240, 100);
  other.dc.SelectObject(&font);
  other.dc.SetBkColor(YELLOW);
  other.dc.DrawText("PEAK\r\nHOLD ME", {10, 10, 200, 90}, gdi::DT_LEFT);
  EXPECT_EQ(other.Touched(), s.Touched());
}

TEST_F(GdiDrawText, SingleLineDrawsNewlineAsAGlyph) {
  // One line height is returned although the text holds a '\n'; with DT_LEFT the same text would
  // count as two lines.
  EXPECT_EQ(s.dc.DrawText("A\nB", {0, 0, 200, 90}, gdi::DT_SINGLELINE), font.Height());
  EXPECT_EQ(s.Touched().bottom, font.Height());
}

TEST_F(GdiDrawText, LongTextsAndFarRectanglesCostNothingVisible) {
  const std::string huge(1 << 20, 'W');
  // This rectangle is 4000000000 wide, more than a 32-bit int holds, and centring has to cope with
  // that as well as with a million characters.
  s.dc.DrawText(huge, {-2000000000, 0, 2000000000, 100}, gdi::DT_CENTER);
  s.dc.DrawText(huge, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, gdi::DT_LEFT);
  s.dc.DrawText(std::string(100000, '\n'), {0, 0, 240, 100}, gdi::DT_LEFT);
  // Empty text has no lines, so the height returned is 0 rather than one line.
  EXPECT_EQ(s.dc.DrawText("", {0, 0, 240, 100}, gdi::DT_LEFT), 0);
  SUCCEED();
}

// Every byte a radio may put in an SSID draws something: a glyph or, where the face has none, a box.
TEST_F(GdiDrawText, EveryLatin1ByteDrawsVisibleInk) {
  // The counter is an int because a byte could not pass 0xFF, and the loop would not end. A lone
  // '\r' is among the codes tested and must draw ink; it is swallowed just in front of a '\n'.
  for (int code = 0x01; code <= 0xFF; ++code) {
    if (code == '\n' || code == ' ' || code == 0xA0) continue;  // a break, and the two blanks
    // A fresh surface for each byte keeps the ink of one glyph from vouching for the next.
    Surface one(40, 20);
    one.dc.SelectObject(&font);
    one.dc.SetTextColor(BLACK);
    one.dc.SetBkColor(YELLOW);
    const std::string text(1, static_cast<char>(code));
    one.dc.DrawText(text, {5, 5, 40, 20}, gdi::DT_LEFT);
    EXPECT_GT(one.Count(BLACK), 0) << "byte 0x" << std::hex << code;
    EXPECT_GT(one.dc.GetTextExtent(text).cx, 0);
  }
}

TEST_F(GdiDrawText, BlanksPaintOnlyTheirCell) {
  s.dc.DrawText(" \xA0", {0, 0, 100, 50}, gdi::DT_LEFT);
  EXPECT_EQ(s.Count(BLACK), 0);
  EXPECT_GT(s.Count(YELLOW), 0);
}

TEST(GdiDrawTextDefaultFont, DrawsBeforeAnyFontIsSelected) {
  Surface s(240, 40);
  s.dc.SetTextColor(BLACK);
  const gdi::TextMetrics metrics = s.dc.GetTextMetrics();
  // With no font selected, a 12-pixel font is in effect, and DrawText has to report that same
  // height for its one line.
  EXPECT_EQ(metrics.height, 12);
  EXPECT_EQ(s.dc.DrawText("SURVEY ALL CHANNELS", {50, 5, 200, 20}, gdi::DT_LEFT), 12);
  EXPECT_GT(s.Count(BLACK), 0);
  EXPECT_LE(s.Touched().right, 200);
}

}  // namespace
