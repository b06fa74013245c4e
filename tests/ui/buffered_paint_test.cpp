// The double-buffered repaint: nothing reaches the target until the copy, and then all of it.
#include <gtest/gtest.h>

#include "ui/buffered_paint.h"
#include "ui/colors.h"
#include "ui/screen_bands.h"
#include "ui_test_support.h"

namespace {

using ui_test::ClientSurface;

TEST(BufferedPaint, TargetSeesNothingUntilTheWholeClientAreaIsCopied) {
  ClientSurface target;
  ui::BufferedPaint paint(target.dc, ui::CLIENT_RECT);
  ASSERT_TRUE(paint.IsValid());
  // Two colours, so the copy has to put each band in its own place and not merely fill the target.
  paint.Memory().FillSolidRect(ui::CLIENT_RECT, ui::AMBER);
  paint.Memory().FillSolidRect({0, 240, 240, 255}, ui::NAVY);
  std::string why;
  // The fills went to the memory picture, so the target must still have the colour its surface
  // started with.
  EXPECT_TRUE(target.AllOf(ui::CLIENT_RECT, ClientSurface::CLEAR, &why)) << why;

  paint.CopyToTarget();
  EXPECT_TRUE(target.AllOf({0, 0, 240, 240}, ui::AMBER, &why)) << why;
  EXPECT_TRUE(target.AllOf({0, 240, 240, 255}, ui::NAVY, &why)) << why;
  EXPECT_TRUE(target.AllOf({0, 255, 240, 270}, ui::AMBER, &why)) << why;
}

TEST(BufferedPaint, MemoryContextStartsFromAClearPictureEachTime) {
  ClientSurface target;
  {
    // This one is destroyed without a copy, so its red pixel exists only in its own memory
    // picture, and the second must not inherit it.
    ui::BufferedPaint first(target.dc, ui::CLIENT_RECT);
    first.Memory().SetPixel(10, 10, ui::RED);
  }
  ui::BufferedPaint second(target.dc, ui::CLIENT_RECT);
  EXPECT_EQ(second.Memory().GetPixel(10, 10), ui::BLACK);
}

}  // namespace
