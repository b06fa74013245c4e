// Device contexts: selecting objects, the stock objects, memory and surface contexts, and what a
// failed creation leaves undone.
#include <climits>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform_gdi/gdi_fixture.h"

namespace {

using namespace gdi_test;

// Selects pens, brushes, fonts and bitmaps into device contexts and reads pixels back to see what
// the contexts really used. SelectObject hands back the previous object of the same kind, which
// callers can select again when done; it gives null when the new object is refused, and also when
// the previous one has been destroyed. A context from CreateCompatibleDC draws into whichever
// bitmap is selected, at first a stock bitmap of one pixel. One from Dc::ForSurface stays tied to
// its bitmap, with an origin and a clip. Contexts that were not created, or were deleted, draw
// nothing.
TEST(GdiSelectObject, ReturnsThePreviousObjectOfEachKind) {
  gdi::Dc dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  gdi::Pen red;
  gdi::Pen blue;
  red.CreatePen(gdi::PS_SOLID, 1, RED);
  blue.CreatePen(gdi::PS_SOLID, 1, BLUE);
  gdi::Pen* stockPen = dc.SelectObject(&red);
  ASSERT_NE(stockPen, nullptr);
  EXPECT_EQ(stockPen->GetStyle().color, BLACK);
  EXPECT_EQ(dc.SelectObject(&blue), &red);
  EXPECT_EQ(dc.SelectObject(stockPen), &blue);

  gdi::Brush brush;
  brush.CreateSolidBrush(GREEN);
  gdi::Brush* stockBrush = dc.SelectObject(&brush);
  ASSERT_NE(stockBrush, nullptr);
  EXPECT_EQ(stockBrush->GetColor(), WHITE);
  EXPECT_EQ(dc.SelectObject(stockBrush), &brush);

  gdi::Font font;
  font.CreatePointFont(80, "System");
  gdi::Font* stockFont = dc.SelectObject(&font);
  ASSERT_NE(stockFont, nullptr);
  EXPECT_EQ(stockFont->Height(), 12);
  EXPECT_EQ(dc.SelectObject(stockFont), &font);

  gdi::Bitmap bitmap;
  bitmap.CreateBitmap(10, 10);
  gdi::Bitmap* stockBitmap = dc.SelectObject(&bitmap);
  ASSERT_NE(stockBitmap, nullptr);
  EXPECT_EQ(stockBitmap->GetSize(), (gdi::Size{1, 1}));
  EXPECT_EQ(dc.SelectObject(stockBitmap), &bitmap);
}

TEST(GdiSelectObject, InvalidOrNullObjectsChangeNothing) {
  Surface s(20, 20);
  gdi::Pen red;
  red.CreatePen(gdi::PS_SOLID, 1, RED);
  s.dc.SelectObject(&red);
  gdi::Pen failed;
  EXPECT_FALSE(failed.CreatePen(gdi::PS_SOLID, 0, BLUE));
  EXPECT_EQ(s.dc.SelectObject(&failed), nullptr);
  // The cast picks the pen overload; a bare nullptr would fit several.
  EXPECT_EQ(s.dc.SelectObject(static_cast<gdi::Pen*>(nullptr)), nullptr);
  gdi::Bitmap none;
  EXPECT_EQ(s.dc.SelectObject(&none), nullptr);
  gdi::Font noFont;
  EXPECT_EQ(s.dc.SelectObject(&noFont), nullptr);
  // Still drawing with red into the same bitmap.
  s.dc.MoveTo(0, 5);
  s.dc.LineTo(10, 5);
  EXPECT_EQ(s.At(3, 5), RED);
  gdi::Pen blue;
  blue.CreatePen(gdi::PS_SOLID, 1, BLUE);
  // Getting red back shows that the refused selections left no trace in the context.
  EXPECT_EQ(s.dc.SelectObject(&blue), &red);
}

TEST(GdiSelectObject, DestroyingSelectedObjectsIsSafe) {
  Surface s(20, 20);
  auto pen = std::make_unique<gdi::Pen>();
  pen->CreatePen(gdi::PS_SOLID, 1, RED);
  s.dc.SelectObject(pen.get());
  pen.reset();
  s.dc.MoveTo(0, 5);
  s.dc.LineTo(10, 5);
  EXPECT_EQ(s.At(3, 5), RED) << "the context keeps what the pen held";
  gdi::Pen other;
  other.CreatePen(gdi::PS_SOLID, 1, BLUE);
  // Null here tells of the lost pen, not of a refusal of the new one.
  EXPECT_EQ(s.dc.SelectObject(&other), nullptr) << "the destroyed pen is not handed back";

  gdi::Dc dc;
  dc.CreateCompatibleDC(nullptr);
  auto bitmap = std::make_unique<gdi::Bitmap>();
  bitmap->CreateBitmap(8, 8);
  dc.SelectObject(bitmap.get());
  bitmap.reset();
  dc.FillSolidRect({0, 0, 8, 8}, GREEN);
  EXPECT_EQ(dc.GetPixel(7, 7), GREEN) << "the pixels live as long as a context uses them";
}

TEST(GdiSelectObject, MovedObjectsAreHandedBackAtTheirNewPlace) {
  Surface s(20, 20);
  gdi::Pen first;
  first.CreatePen(gdi::PS_SOLID, 1, RED);
  s.dc.SelectObject(&first);
  // The move changes the object's address, and the context has to follow it, or it would hand back
  // first, which no longer holds the pen.
  gdi::Pen moved = std::move(first);
  gdi::Pen next;
  next.CreatePen(gdi::PS_SOLID, 1, BLUE);
  EXPECT_EQ(s.dc.SelectObject(&next), &moved);
}

TEST(GdiMemoryDc, StartsWithTheOnePixelStockBitmap) {
  gdi::Dc dc;
  EXPECT_FALSE(dc.IsValid());
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_EQ(dc.GetClipBox(), (gdi::Rect{0, 0, 1, 1}));
  EXPECT_EQ(dc.GetPixel(0, 0), BLACK);
  // Clipped to the single pixel of the stock bitmap, this paints (0, 0) and nothing else.
  dc.FillSolidRect({0, 0, 240, 270}, RED);
  EXPECT_EQ(dc.GetPixel(0, 0), RED);
  EXPECT_EQ(dc.GetPixel(1, 0), BLACK) << "outside the bitmap reads black";
}

TEST(GdiMemoryDc, GetPixelReadsWhatWasDrawn) {
  Surface s(240, 270, BLACK);
  // The signal-quality scale beside the gauge, read back to choose the gauge's colour.
  s.dc.FillSolidRect({16, 139, 42, 189}, {0, 255, 0});
  s.dc.FillSolidRect({16, 189, 42, 220}, YELLOW);
  struct Probe {
    int y;
    gdi::Color expected;
  };
  // Probes sit on both sides of each boundary: green covers y 139 to 188 and yellow 189 to 219,
  // since bottom edges are exclusive.
  for (Probe p : {Probe{138, BLACK}, Probe{139, {0, 255, 0}}, Probe{188, {0, 255, 0}}, Probe{189, YELLOW},
                  Probe{219, YELLOW}, Probe{220, BLACK}}) {
    EXPECT_EQ(s.dc.GetPixel(40, p.y), p.expected) << "y " << p.y;
  }
  EXPECT_EQ(s.dc.GetPixel(-1, 150), BLACK);
  EXPECT_EQ(s.dc.GetPixel(240, 150), BLACK);
  s.dc.SetPixel(5, 6, RED);
  EXPECT_EQ(s.bitmap.GetPixel(5, 6), RED);
  s.dc.SetPixel(-5, 1000000, RED);  // outside: nothing, no crash
}

TEST(GdiInvalidDc, DrawsNothingAndAnswersEmpty) {
  gdi::Dc dc;
  gdi::Pen pen;
  pen.CreatePen(gdi::PS_SOLID, 1, RED);
  EXPECT_EQ(dc.SelectObject(&pen), nullptr);
  dc.FillSolidRect({0, 0, 10, 10}, RED);
  EXPECT_FALSE(dc.LineTo(5, 5));
  EXPECT_FALSE(dc.Ellipse({0, 0, 5, 5}));
  EXPECT_EQ(dc.DrawText("text", {0, 0, 50, 50}, 0), 0);
  EXPECT_EQ(dc.GetPixel(0, 0), BLACK);
  EXPECT_EQ(dc.GetClipBox(), (gdi::Rect{}));
  Surface s(4, 4);
  // A copy needs two valid contexts, so it fails whichever side is the invalid one.
  EXPECT_FALSE(s.dc.BitBlt(0, 0, 4, 4, &dc, 0, 0));
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &s.dc, 0, 0));
  dc.DeleteDC();
  s.dc.DeleteDC();
  EXPECT_FALSE(s.dc.IsValid());
  s.dc.FillSolidRect({0, 0, 4, 4}, RED);
  // The bitmap outlasts its deleted context and keeps the white it was cleared to.
  EXPECT_EQ(s.bitmap.GetPixel(0, 0), WHITE);
}

// The client area of a view: (0, 0) at y 26 of the 240 x 320 display, 240 x 270 large.
class GdiSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.CreateBitmap(240, 320));
    // The origin and the clip are both in display coordinates: 26 + 270 gives the bottom edge 296.
    // Client y 0 is display y 26.
    client = gdi::Dc::ForSurface(display, {0, 26}, {0, 26, 240, 296});
    ASSERT_TRUE(client.IsValid());
  }
  gdi::Bitmap display;
  gdi::Dc client;
};

TEST_F(GdiSurface, DrawsAtItsOriginAndOnlyInsideItsClip) {
  EXPECT_EQ(client.GetClipBox(), (gdi::Rect{0, 0, 240, 270}));
  // Larger than the client area on each side, so the clip alone decides what changes: display rows
  // 26 to 295.
  client.FillSolidRect({-100, -100, 400, 400}, RED);
  EXPECT_EQ(display.GetPixel(0, 25), BLACK);
  EXPECT_EQ(display.GetPixel(0, 26), RED);
  EXPECT_EQ(display.GetPixel(239, 295), RED);
  EXPECT_EQ(display.GetPixel(0, 296), BLACK);
  client.SetPixel(3, 0, BLUE);
  EXPECT_EQ(display.GetPixel(3, 26), BLUE);
  EXPECT_EQ(client.GetPixel(3, 0), BLUE);
  EXPECT_EQ(client.GetPixel(3, -1), BLACK) << "the command bar is outside the client's reach";
}

TEST_F(GdiSurface, ItsBitmapCannotBeSwapped) {
  gdi::Bitmap other;
  other.CreateBitmap(10, 10);
  // Unlike a memory context, one made for a surface refuses another bitmap and goes on drawing
  // into the display.
  EXPECT_EQ(client.SelectObject(&other), nullptr);
  client.FillSolidRect({0, 0, 1, 1}, RED);
  EXPECT_EQ(display.GetPixel(0, 26), RED);
  EXPECT_EQ(other.GetPixel(0, 0), BLACK);
}

TEST_F(GdiSurface, DoubleBufferedRepaintLandsInTheClientArea) {
  gdi::Dc memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&client));
  gdi::Bitmap offscreen;
  ASSERT_TRUE(offscreen.CreateCompatibleBitmap(client, 240, 270));
  // The previous bitmap is kept so that it can be selected again before offscreen, declared after
  // memory, is destroyed.
  gdi::Bitmap* previous = memory.SelectObject(&offscreen);
  memory.FillSolidRect({0, 0, 240, 270}, NAVY);
  memory.FillSolidRect({0, 240, 240, 255}, YELLOW);
  ASSERT_TRUE(client.BitBlt(0, 0, 240, 270, &memory, 0, 0));
  memory.SelectObject(previous);
  EXPECT_EQ(display.GetPixel(0, 26), NAVY);
  // The band at client rows 240 to 254 lands on display rows 266 to 280.
  EXPECT_EQ(display.GetPixel(0, 26 + 240), YELLOW);
  EXPECT_EQ(display.GetPixel(239, 26 + 254), YELLOW);
  EXPECT_EQ(display.GetPixel(239, 26 + 255), NAVY);
  EXPECT_EQ(display.GetPixel(0, 25), BLACK);
}

TEST(GdiSurfaceOfNothing, DrawsNothing) {
  gdi::Bitmap none;
  gdi::Dc dc = gdi::Dc::ForSurface(none, {0, 0}, {0, 0, 10, 10});
  EXPECT_FALSE(dc.IsValid());
  dc.FillSolidRect({0, 0, 10, 10}, RED);
  gdi::Bitmap display;
  display.CreateBitmap(10, 10);
  // With an origin at the ends of the int range, sums such as INT_MIN + INT_MIN do not fit an int.
  // The fill's right edge becomes INT_MAX + INT_MIN = -1, left of column 0, so nothing shows.
  gdi::Dc far = gdi::Dc::ForSurface(display, {INT_MIN, INT_MAX}, {0, 0, 10, 10});
  far.FillSolidRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, RED);
  EXPECT_EQ(display.GetPixel(0, 0), BLACK);
}

// A creation that fails is not reported; the drawing that needed it is simply not done.
TEST(GdiFailedCreation, LeavesTheScreenUntouched) {
  gdi::Bitmap display;
  display.CreateBitmap(240, 320);
  gdi::Dc client = gdi::Dc::ForSurface(display, {0, 26}, {0, 26, 240, 296});
  client.FillSolidRect({0, 0, 240, 270}, NAVY);

  gdi::Dc memory;
  memory.CreateCompatibleDC(&client);
  gdi::Bitmap offscreen;
  EXPECT_FALSE(offscreen.CreateCompatibleBitmap(client, 240, 100000));
  // Refused, so memory keeps its one-pixel stock bitmap and everything drawn below is confined to
  // that pixel.
  EXPECT_EQ(memory.SelectObject(&offscreen), nullptr);
  gdi::Brush failedBrush;  // never created
  memory.FillRect({0, 0, 240, 270}, &failedBrush);
  gdi::Font failedFont;
  EXPECT_FALSE(failedFont.CreatePointFont(0, "System"));
  EXPECT_EQ(memory.SelectObject(&failedFont), nullptr);
  memory.DrawText("text", {0, 0, 240, 270}, 0);
  memory.FillSolidRect({0, 0, 240, 270}, RED);
  // The copy asks for 240 x 270 pixels, but the source has one; the rest of the client area has to
  // stay navy.
  client.BitBlt(0, 0, 240, 270, &memory, 0, 0);
  // Only the stock bitmap's single pixel can have been copied.
  int changed = 0;
  for (int y = 26; y < 296; ++y) {
    for (int x = 0; x < 240; ++x) changed += display.GetPixel(x, y) == NAVY ? 0 : 1;
  }
  EXPECT_LE(changed, 1);
}

}  // namespace
