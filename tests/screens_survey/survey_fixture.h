// The setting the survey screens' tests share: a main frame without the board, a receiver state
// that records what it would send the board, the screen kit, a root folder of its own, and a real
// off-screen framebuffer to draw a screen into and probe.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_frame.h"
#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/window/app.h"
#include "ui/screen_kit.h"

namespace survey_test {

struct HostMessage {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;
  friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// Keeps the host messages instead of framing them for a board.
class RecordingState : public model::ReceiverState {
 public:
  explicit RecordingState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t type, const std::uint8_t* data, std::uint16_t length) override {
    sent.push_back({type, std::vector<std::uint8_t>(data, data + length)});
    return 0;
  }
  std::vector<HostMessage> sent;
};

// The real frame's screen switch and handlers, without the command bar and process objects.
class FrameWithoutBoard : public app::CMainFrame {
 public:
  int OnCreate() override { return window::FrameWnd::OnCreate(); }
};

struct RecordFields {
  const char* mac;
  const char* ssid = "";
  std::int16_t rssi = -60;
  std::int16_t channel = 6;
  std::int16_t kind = 1;
  std::uint8_t privacy = 0;
  std::uint8_t unauthorized = 0;
};

// A 240 x 270 memory context a screen draws into.
struct Canvas {
  Canvas();
  gdi::Dc dc;
  gdi::Bitmap bitmap;
  gdi::Color At(int x, int y) const { return bitmap.GetPixel(x, y); }
};

// Which font a reference text is drawn in.
enum class TextFont { ContextDefault, Small };

class SurveyScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Shows the screen through the frame's own switch, as the program does.
  window::View* Show(std::string_view viewClass, int screenNumber);
  template <class Screen>
  Screen& ShowScreen(std::string_view viewClass, int screenNumber) {
    auto* screen = dynamic_cast<Screen*>(Show(viewClass, screenNumber));
    EXPECT_NE(screen, nullptr) << viewClass;
    return *screen;
  }

  void AddRecord(const RecordFields& fields);
  std::vector<std::string> AuthEntries();
  std::vector<std::string> UnauthEntries();

  // Draws the view's OnDraw into a fresh canvas.
  void Draw(window::View& view, Canvas& canvas);

  // True when rect of the canvas shows exactly text drawn with format into rect, in fg on bg, on a
  // rectangle otherwise filled with bg; the first differing pixel is reported.
  static ::testing::AssertionResult ShowsText(const Canvas& canvas, std::string_view text, const gdi::Rect& rect,
                                              unsigned format, gdi::Color fg, gdi::Color bg,
                                              TextFont font = TextFont::ContextDefault);

  std::filesystem::path HostFile(std::string_view name) const { return root_ / std::string(name); }

  window::App app;
  model::ApTable table;
  RecordingState state{&table};
  ui::ScreenKit kit;
  FrameWithoutBoard frame;

 private:
  std::filesystem::path root_;
};

}  // namespace survey_test
