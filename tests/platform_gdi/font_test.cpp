// Fonts: which face a request gets, its metrics, and that the screens' texts fit their boxes.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using namespace gdi_test;

// Creates fonts by point size or from a LogFont and checks the height and text widths the chosen
// face reports; nothing is drawn. Bold supplies the LogFont requests. CreatePointFont counts in
// tenths of a point, so 80 means 8 points, whereas a LogFont height is in pixels. A size without a
// face of its own or an unknown name still yields a nearby face, but an invalid request fails and
// leaves the Font without one. The fitting tests compare text widths with the pixel widths of the
// boxes.
gdi::LogFont Bold(int height, const char* face = "System") {
  gdi::LogFont lf;
  lf.height = height;
  lf.weight = gdi::FW_BOLD;
  lf.faceName = face;
  return lf;
}

TEST(GdiFont, SystemFacesHaveTheSizesTheScreensAskFor) {
  gdi::Font eightPoint;
  gdi::Font tenPoint;
  gdi::Font bold10;
  gdi::Font bold12;
  ASSERT_TRUE(eightPoint.CreatePointFont(80, "System"));
  ASSERT_TRUE(tenPoint.CreatePointFont(100, "System"));
  ASSERT_TRUE(bold10.CreateFontIndirect(Bold(10)));
  ASSERT_TRUE(bold12.CreateFontIndirect(Bold(12)));
  EXPECT_EQ(eightPoint.Height(), 10);
  EXPECT_EQ(tenPoint.Height(), 12);
  EXPECT_EQ(bold10.Height(), 10);
  EXPECT_EQ(bold12.Height(), 12);
  // The - 1 turns greater-than into at least as wide, so bold may equal the regular width.
  EXPECT_GT(bold10.GetTextExtent("TRACE").cx, eightPoint.GetTextExtent("TRACE").cx - 1);
}

// The dialog font decides the size of a dialog unit: a quarter of the average width across and an
// eighth of the height down.
TEST(GdiFont, DialogFontGivesDialogUnitsThatFitTheScreen) {
  // A face of 6 x 12 pixels makes one dialog unit 1.5 pixels both ways, so 157 x 158 units come to
  // 235 x 237 pixels after rounding down.
  gdi::Font dialog;
  ASSERT_TRUE(dialog.CreatePointFont(80, "MS Sans Serif"));
  EXPECT_EQ(dialog.Height(), 12);
  EXPECT_EQ(dialog.AverageCharWidth(), 6);
  // The security form, 157 x 158 dialog units, fits the 240 x 270 client area.
  EXPECT_LE(157 * dialog.AverageCharWidth() / 4, 240);
  // Multiplying first matters: 12 / 8 alone would be cut to 1.
  EXPECT_LE(158 * dialog.Height() / 8, 270);
}

struct FallbackCase {
  const char* name;
  int tenths;
  const char* face;
  int expectedHeight;
};

// 9 points lies between the 10- and 12-pixel faces and gets the smaller; 1 point and 720 points
// still succeed, with heights of 10 and 14.
const FallbackCase FALLBACK_CASES[] = {
    {"unknown face", 80, "Comic Sans", 10},
    {"between sizes", 90, "System", 10},
    {"tiny", 10, "System", 10},
    {"huge", 7200, "System", 14},
    {"dialog at 10 points", 100, "MS Sans Serif", 14},
};

class GdiFontFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(GdiFontFallback, TakesTheNearestFace) {
  const FallbackCase& c = GetParam();
  gdi::Font font;
  ASSERT_TRUE(font.CreatePointFont(c.tenths, c.face));
  EXPECT_EQ(font.Height(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Requests, GdiFontFallback, ::testing::ValuesIn(FALLBACK_CASES), CaseName());

TEST(GdiFont, FailedCreationLeavesTheFontInvalid) {
  gdi::LogFont tooTall = Bold(100000);
  // INT_MIN has no positive counterpart in an int, so it cannot simply be negated like other
  // character heights.
  gdi::LogFont mostNegative = Bold(INT_MIN);
  gdi::LogFont noName = Bold(12, "");
  gdi::LogFont longName = Bold(12, "A face name far longer than the field");
  for (const gdi::LogFont* lf : {&tooTall, &mostNegative, &noName, &longName}) {
    gdi::Font font;
    // The font starts out valid, so the checks below show that a failed request drops the earlier
    // face.
    ASSERT_TRUE(font.CreatePointFont(80, "System"));
    EXPECT_FALSE(font.CreateFontIndirect(*lf)) << lf->height << " " << lf->faceName;
    EXPECT_FALSE(font.IsValid());
    EXPECT_EQ(font.Height(), 0);
  }
  for (int tenths : {0, -80, INT_MIN, INT_MAX}) {
    gdi::Font font;
    EXPECT_FALSE(font.CreatePointFont(tenths, "System")) << tenths;
    EXPECT_FALSE(font.IsValid());
  }
}

TEST(GdiFont, ZeroAndNegativeHeightsArePixelSizes) {
  gdi::LogFont usual;
  usual.faceName = "System";
  gdi::Font font;
  ASSERT_TRUE(font.CreateFontIndirect(usual));
  EXPECT_EQ(font.Height(), 10) << "height 0 is the usual 8-point face";
  gdi::LogFont charHeight = usual;
  // A negative height leaves out the leading above the letters: -10 gives the 12-pixel face, where
  // +10 gives the 10-pixel one.
  charHeight.height = -10;
  ASSERT_TRUE(font.CreateFontIndirect(charHeight));
  EXPECT_EQ(font.Height(), 12) << "a 10-pixel character height is the 10-point face";
}

struct FitCase {
  const char* name;
  const char* text;
  int maxWidth;
};

// The widest texts the screens put into their fixed rectangles, in the fonts they use.
const FitCase STATUS_LINE_TEXTS[] = {
    {"date", "12/31/2004", 45},
    {"time", "23:59:59", 45},
    {"marker before the inc box", "Marker #-5", 60},
    {"widest marker before the inc box", "Marker #-32768", 60},
    {"gps date", "12/31/2004", 55},
    {"latitude", "51.1234 N", 45},
    {"soft key dwn ch", "DWN CH", 40},
    {"soft key geiger", "GEIGER", 40},
    {"soft key up ch", "UP CH ", 40},
    {"soft key all st", "ALL ST", 50},
    {"firmware", "Firmware 0.00", 110},
};

class GdiFontFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(GdiFontFit, EightPointTextFitsItsBox) {
  gdi::Font font;
  ASSERT_TRUE(font.CreatePointFont(80, "System"));
  EXPECT_LE(font.GetTextExtent(GetParam().text).cx, GetParam().maxWidth);
  EXPECT_LE(font.Height(), 11);
}

INSTANTIATE_TEST_SUITE_P(StatusLine, GdiFontFit, ::testing::ValuesIn(STATUS_LINE_TEXTS), CaseName());

// Apart from the table because its test is tied to the 8-point font; the widths are upper limits
// in pixels and may be met exactly.
TEST(GdiFontFit, BoldTextsFitTheirBoxes) {
  gdi::Font bold10;
  gdi::Font bold12;
  ASSERT_TRUE(bold10.CreateFontIndirect(Bold(10)));
  ASSERT_TRUE(bold12.CreateFontIndirect(Bold(12)));
  EXPECT_LE(bold10.GetTextExtent("TRACE 1").cx, 48);
  EXPECT_LE(bold10.GetTextExtent("VISIBLE").cx, 50);
  EXPECT_LE(bold10.GetTextExtent("PEAK HOLD").cx, 50);
  EXPECT_LE(bold12.GetTextExtent("Marker: 2494 MHz").cx, 119);
  EXPECT_LE(bold12.GetTextExtent("-100 dBm").cx, 120);
  EXPECT_LE(bold12.GetTextExtent("Ctr: 2450 MHz   Span: 100 MHz  Shade: Ch#14").cx, 240);
  EXPECT_LE(bold12.GetTextExtent("SEARCH").cx, 43);
}

TEST(GdiFont, MovedFontKeepsItsFace) {
  gdi::Font a;
  ASSERT_TRUE(a.CreateFontIndirect(Bold(12)));
  gdi::Font b = std::move(a);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.Height(), 12);
  EXPECT_FALSE(a.IsValid());  // NOLINT(bugprone-use-after-move): moved-from fonts are invalid
}

}  // namespace
