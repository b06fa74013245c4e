// The frontend without a window: counts the frames, and a wake-up ends its wait; what it is shown
// is what the automation copies.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "frontend/headless/headless_frontend.h"
#include "support/frame_keeping_frontend.h"
#include "platform/window/app.h"
#include "platform/window/automation.h"
#include "test_scene.h"

namespace {

// Long enough that a lost wake-up would hold the test until CTest gives up on it.
constexpr int FOREVER_MS = 1000 * 1000 * 1000;

TEST(HeadlessFrontend, CountsTheFramesItIsShown) {
  frontend::HeadlessFrontend headless;
  gdi::Bitmap frame;
  frame.CreateBitmap(240, 320);
  EXPECT_EQ(headless.PresentCount(), 0u);
  headless.Present(frame);
  headless.Present(frame);
  EXPECT_EQ(headless.PresentCount(), 2u);
}

TEST(HeadlessFrontend, WakeEndsAWaitFromAnotherThread) {
  frontend::HeadlessFrontend headless;
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    headless.PumpEvents(FOREVER_MS);
    returned = true;
  });
  headless.Wake();
  waiter.join();
  EXPECT_TRUE(returned);
}

TEST(HeadlessFrontend, PresentsWhatTheAutomationCopies) {
  window::App app;
  frontend_test::Scene scene;
  ASSERT_TRUE(frontend_test::BuildScene(scene));
  kq3test::FrameKeepingFrontend headless;
  window::Automation automation(app);
  gdi::Bitmap display;
  gdi::Bitmap client;
  std::thread driver([&] {
    app.RunOnUiThread([] {});  // the loop runs, with the frontend attached
    app.WaitIdle(20000);
    display = automation.CopyDisplay();
    client = automation.CopyClientArea();
    app.Quit(0);
  });
  app.Run(headless);
  driver.join();
  EXPECT_EQ(frontend_test::CompareImages(display, headless.LastFrame(), "headless_display"), "");
  ASSERT_EQ(client.GetSize(), (gdi::Size{240, 270}));
  for (const gdi::Point p : {gdi::Point{0, 0}, gdi::Point{239, 269}, gdi::Point{100, 250}}) {
    EXPECT_EQ(client.GetPixel(p.x, p.y), display.GetPixel(p.x, p.y + 26));
  }
}

}  // namespace
