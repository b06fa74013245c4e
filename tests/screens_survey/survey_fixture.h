// The setting the survey screens' tests share: the screens' frame without the board (a receiver
// state that records what it would send the board, the screen kit, a root folder of its own), and
// a real off-screen framebuffer to draw a screen into and probe.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "support/frame_without_board.h"

namespace survey_test {

using kq3test::HostMessage;

struct RecordFields {
  const char* mac;
  const char* ssid = "";
  std::int16_t rssi = -60;
  std::int16_t channel = 6;
  std::int16_t kind = 1;
  std::uint8_t privacy = 0;
  std::uint8_t unauthorized = 0;
  std::uint8_t protection = 0;  // a model::Protection value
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

class SurveyScreenTest : public kq3test::FrameWithoutBoardTest {
 protected:
  // Shows the screen through the frame's own switch, as the program does.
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

};

}  // namespace survey_test
