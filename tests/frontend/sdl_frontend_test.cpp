// The SDL window for real, on a private Xvfb server: what the window shows is the headless
// rendering pixel for pixel, and mouse, keys, minimise and close arrive as the device's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include "frontend/headless/headless_frontend.h"
#include "support/frame_keeping_frontend.h"
#include "frontend/sdl/sdl_frontend.h"
#include "platform/window/app.h"
#include "platform/window/command_bar.h"
#include "platform/window/display.h"
#include "platform/window/screen_geometry.h"
#include "support/ui_targets.h"
#include "test_scene.h"
#include "x11_capture.h"
#include "xvfb_server.h"

// The desktop-bus library keeps an allocation that only its own shutdown call frees, and SDL never
// makes that call; the address sanitizer's leak check is told to let that one library be.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using frontend_test::Scene;
using window::App;
using window_test::RecordedInput;

constexpr int IDLE_WAIT_MS = 20000;

// The scene rendered by the headless frontend: what the window must show.
gdi::Bitmap RenderHeadless() {
  App app;
  Scene scene;
  if (!frontend_test::BuildScene(scene)) return {};
  kq3test::FrameKeepingFrontend headless;
  std::thread driver([&] {
    app.RunOnUiThread([] {});  // the loop runs, with the frontend attached
    app.WaitIdle(IDLE_WAIT_MS);
    app.Quit(0);
  });
  app.Run(headless);
  driver.join();
  return headless.LastFrame();
}

// One private X server for the whole program, and SDL's video kept open on it until the process
// ends: SDL shut down early unloads the window-system libraries and leaves their last allocations
// looking like leaks to the address sanitizer.
class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!frontend_test::XvfbServer::IsInstalled()) return;
    startError_ = server_.Start();
    if (!startError_.empty()) return;
    setenv("DISPLAY", server_.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) startError_ = SDL_GetError();
  }
  // SDL's connection is left as it is; nothing uses it any more.
  void TearDown() override { server_.Stop(); }

  static XvfbEnvironment* instance;
  frontend_test::XvfbServer server_;
  std::string startError_ = "Xvfb was not started";
};

XvfbEnvironment* XvfbEnvironment::instance = static_cast<XvfbEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment));

class SdlFrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!frontend_test::XvfbServer::IsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(XvfbEnvironment::instance->startError_, "");
  }

  // Runs the App on this thread with an SDL window of the given scale while driver acts.
  void RunWindow(int scale, const std::function<void(App&, frontend::SdlFrontend&, Scene&)>& driver) {
    App app;
    Scene scene;
    ASSERT_TRUE(frontend_test::BuildScene(scene));
    auto created = frontend::SdlFrontend::Create(app, scale);
    ASSERT_TRUE(created) << created.Reason();
    std::unique_ptr<frontend::SdlFrontend> sdl = std::move(*created);
    std::thread driving([&] {
      app.RunOnUiThread([] {});
      app.WaitIdle(IDLE_WAIT_MS);
      driver(app, *sdl, scene);
      app.Quit(0);
    });
    app.Run(*sdl);
    driving.join();
  }
};

TEST_F(SdlFrontendTest, WindowAtScaleOneShowsTheHeadlessRenderingExactly) {
  const gdi::Bitmap expected = RenderHeadless();
  ASSERT_TRUE(expected.IsValid());
  gdi::Bitmap surface;
  gdi::Bitmap onServer;
  RunWindow(1, [&](App& app, frontend::SdlFrontend& sdl, Scene&) {
    surface = std::move(app.RunOnUiThread([&] { return sdl.ReadWindowPixels(); }).value());
    onServer = std::move(app.RunOnUiThread([&] { return frontend_test::CaptureX11Window(sdl.NativeWindow()); }).value());
  });
  EXPECT_EQ(frontend_test::CompareImages(expected, surface, "sdl_scale1_surface"), "");
  EXPECT_EQ(frontend_test::CompareImages(expected, onServer, "sdl_scale1_server"), "");
}

TEST_F(SdlFrontendTest, WindowAtScaleTwoShowsEveryPixelAsATwoByTwoBlock) {
  const gdi::Bitmap expected = frontend_test::ScaleUp(RenderHeadless(), 2);
  gdi::Bitmap shown;
  RunWindow(2, [&](App& app, frontend::SdlFrontend& sdl, Scene&) {
    shown = std::move(app.RunOnUiThread([&] { return frontend_test::CaptureX11Window(sdl.NativeWindow()); }).value());
  });
  EXPECT_EQ(frontend_test::CompareImages(expected, shown, "sdl_scale2"), "");
}

// The window is sent only the rows that changed since the last repaint; what it shows must still
// be each frame whole, whichever rows changed.
TEST_F(SdlFrontendTest, RepaintsThatChangeSomeRowsShowEachFrameWhole) {
  const gdi::Bitmap scene = RenderHeadless();
  ASSERT_TRUE(scene.IsValid());
  struct Change {
    const char* name;
    gdi::Rect area;  // filled with a colour the scene does not use
  };
  const Change changes[] = {
      {"one row in the middle", {0, 150, 240, 151}},
      {"a spot at the top-left", {0, 0, 3, 2}},
      {"the bottom row's last pixel", {239, 319, 240, 320}},
      {"two bands apart", {10, 40, 20, 50}},
      {"everything", {0, 0, 240, 320}},
      {"nothing", {0, 0, 0, 0}},
  };
  std::vector<std::pair<std::string, std::string>> differences;
  RunWindow(2, [&](App& app, frontend::SdlFrontend& sdl, Scene&) {
    gdi::Bitmap frame = window::CopyBitmap(scene);
    for (const Change& change : changes) {
      for (int y = change.area.top; y < change.area.bottom; ++y) {
        for (int x = change.area.left; x < change.area.right; ++x) frame.SetPixel(x, y, gdi::Rgb(1, 2, static_cast<std::uint8_t>(250 - y % 7)));
      }
      if (std::string(change.name) == "two bands apart") {
        for (int x = 200; x < 230; ++x) frame.SetPixel(x, 300, gdi::Rgb(3, 4, 5));
      }
      const gdi::Bitmap shown = app.RunOnUiThread([&] {
                                  sdl.Present(frame);
                                  return frontend_test::CaptureX11Window(sdl.NativeWindow());
                                }).value();
      differences.emplace_back(change.name, frontend_test::CompareImages(frontend_test::ScaleUp(frame, 2), shown,
                                                                         std::string("sdl_rows_") + change.name));
    }
  });
  for (const auto& [name, difference] : differences) EXPECT_EQ(difference, "") << name;
}

// Puts native events into SDL's queue and lets the frontend translate them, all on the UI thread,
// so the input is queued before the caller waits for the App to be idle.
void FeedEvents(App& app, frontend::SdlFrontend& sdl, std::vector<SDL_Event> events) {
  app.RunOnUiThread([&] {
    for (SDL_Event& event : events) SDL_PushEvent(&event);
    sdl.PumpEvents(0);
  });
}

SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

TEST_F(SdlFrontendTest, MouseIsTheStylusAtDisplayCoordinatesAndArrowsAreTheKeys) {
  std::vector<RecordedInput> inputs;
  std::vector<unsigned> commands;
  RunWindow(2, [&](App& app, frontend::SdlFrontend& sdl, Scene& scene) {
    // Display (50, 66) is client (50, 40); at scale 2 any of the four window pixels hits it.
    const gdi::Rect button = app.RunOnUiThread([&] { return scene.frame.GetCommandBar().ButtonRect(3); }).value();
    const gdi::Point onButton{(button.left + button.right) / 2 * 2, (button.top + button.bottom) / 2 * 2};
    FeedEvents(app, sdl,
               {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 132), MouseButton(SDL_MOUSEBUTTONUP, 101, 133),
                Key(SDL_KEYDOWN, SDLK_DOWN), Key(SDL_KEYUP, SDLK_DOWN), Key(SDL_KEYDOWN, SDLK_a),
                Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYUP, SDLK_LEFT),
                MouseButton(SDL_MOUSEBUTTONDOWN, onButton.x, onButton.y),
                MouseButton(SDL_MOUSEBUTTONUP, onButton.x + 1, onButton.y + 1)});
    ASSERT_TRUE(app.WaitIdle(IDLE_WAIT_MS));
    inputs = app.RunOnUiThread([&] { return scene.view->inputs; }).value();
    commands = app.RunOnUiThread([&] { return scene.frame.commands; }).value();
  });
  const std::vector<RecordedInput> expected{
      {window::WM_LBUTTONDOWN, 0, {50, 40}}, {window::WM_LBUTTONUP, 0, {50, 40}},
      {window::WM_KEYDOWN, window::VK_DOWN, {}}, {window::WM_KEYUP, window::VK_DOWN, {}},
      {window::WM_KEYDOWN, window::VK_LEFT, {}}, {window::WM_KEYUP, window::VK_LEFT, {}},
  };
  EXPECT_EQ(inputs, expected);
  EXPECT_EQ(commands, std::vector<unsigned>{kq3test::COMMAND_SNAPSHOT});
}

TEST_F(SdlFrontendTest, MinimisingReachesOnSizeAndClosingEndsTheProgram) {
  App app;
  Scene scene;
  ASSERT_TRUE(frontend_test::BuildScene(scene));
  auto created = frontend::SdlFrontend::Create(app, 1);
  ASSERT_TRUE(created) << created.Reason();
  std::unique_ptr<frontend::SdlFrontend> sdl = std::move(*created);
  std::thread driver([&] {
    app.RunOnUiThread([] {});
    app.WaitIdle(IDLE_WAIT_MS);
    FeedEvents(app, *sdl, {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_CLOSE)});
  });
  EXPECT_EQ(app.Run(*sdl), 0);  // returns only because the close ended it
  driver.join();
  EXPECT_EQ(scene.frame.sizes, std::vector<unsigned>{window::SIZE_MINIMIZED});
}

TEST(SdlFrontendCreation, RefusesAScaleOutsideItsRange) {
  App app;
  const auto tooSmall = frontend::SdlFrontend::Create(app, 0);
  EXPECT_FALSE(tooSmall);
  EXPECT_NE(tooSmall.Reason(), "");
  EXPECT_FALSE(frontend::SdlFrontend::Create(app, frontend::MAX_SCALE + 1));
}

}  // namespace
