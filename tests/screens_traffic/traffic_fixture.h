// The setting the traffic screens' tests share: the screens' frame without the board (a receiver
// state that records what it would send the board, its own access point table, the screen kit,
// sound recorded into a file so a test hears whether "ping" played), and a real 240 x 270
// off-screen framebuffer to draw a screen into and probe.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "model/selected_ap.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "support/frame_without_board.h"

namespace gdi {
// Colours in failure messages as their three components.
inline void PrintTo(const Color& c, std::ostream* out) {
  *out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gdi

namespace traffic_test {

struct Canvas {
  Canvas();
  gdi::Dc dc;
  gdi::Bitmap bitmap;
  gdi::Color At(int x, int y) const { return bitmap.GetPixel(x, y); }
  // The picture as a PNG file, to look at when a probe fails; an empty string on success.
  std::string SavePng(const std::filesystem::path& path) const;
};

using Profile = std::uint16_t[model::PROFILE_POINTS];

class TrafficScreenTest : public kq3test::FrameWithoutBoardTest {
 protected:
  // Shows the screen through the frame's own switch, as the program does.
  template <class Screen>
  Screen& ShowScreen(std::string_view viewClass, int screenNumber) {
    auto* screen = dynamic_cast<Screen*>(Show(viewClass, screenNumber));
    Settle();
    EXPECT_NE(screen, nullptr) << viewClass;
    SoundPlayedSinceLastAsk();
    state.sent.clear();
    return *screen;
  }
  // One frame of the selected access point measured as the parsers do: its level and profile
  // stored, the flag set.
  void MeasureFrame(std::int8_t rssi, const Profile& profile);
  void AddRecord(std::int16_t channel, std::int16_t rssi);

  void Draw(window::View& view, Canvas& canvas) { view.OnDraw(canvas.dc); }
  // The background bitmap alone, drawn as the screens draw it.
  void DrawBackground(int bitmapId, Canvas& canvas);

  // How a reference text is made: its font (0: the context's default), what lies under it (a
  // canvas such as the background bitmap alone; none: the rectangle filled with the text's
  // background), and the part of the rectangle compared (none: all of it).
  struct TextCheck {
    int tenthsOfPoint = 80;
    const Canvas* under = nullptr;
    std::optional<gdi::Rect> probe = std::nullopt;
  };
  // True when the canvas shows exactly text drawn into rect in fg on bg.
  static ::testing::AssertionResult ShowsText(const Canvas& canvas, std::string_view text, const gdi::Rect& rect,
                                              gdi::Color fg, gdi::Color bg, const TextCheck& check);
  static ::testing::AssertionResult ShowsText(const Canvas& canvas, std::string_view text, const gdi::Rect& rect,
                                              gdi::Color fg, gdi::Color bg) {
    return ShowsText(canvas, text, rect, fg, bg, TextCheck{});
  }
  // True when rect shows the same pixels in both canvases.
  static ::testing::AssertionResult IsSameAs(const Canvas& canvas, const Canvas& expected, const gdi::Rect& rect);
  // True when every pixel of rect has the colour.
  static ::testing::AssertionResult IsFilled(const Canvas& canvas, const gdi::Rect& rect, gdi::Color color);
};

}  // namespace traffic_test
