// What the spectrum screens' tests share: the screens' frame without the board (a receiver state
// that keeps what it would send the board, the screen kit, a root folder of its own), a real
// 240 x 270 framebuffer to draw a screen into and probe, and the sweeps a board would send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "support/frame_without_board.h"

namespace gdi {
inline std::ostream& operator<<(std::ostream& out, Color c) {
  return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gdi

namespace spectrum_test {

using kq3test::HostMessage;

// A 240 x 270 memory context a screen draws into.
struct Canvas {
  Canvas();
  gdi::Dc dc;
  gdi::Bitmap bitmap;
  gdi::Color At(int x, int y) const { return bitmap.GetPixel(x, y); }
};

enum class TextFont { ContextDefault, Small, Bold10, Bold12 };

// How a reference text is drawn: in `text` on `background`, in `font`.
struct TextLook {
  gdi::Color text;
  gdi::Color background;
  TextFont font;
};

class SpectrumScreenTest : public kq3test::FrameWithoutBoardTest {
 protected:
  // Shows the screen through the frame's own switch, as the program does.
  template <class Screen>
  Screen& ShowScreen(std::string_view viewClass, int screenNumber) {
    auto* screen = dynamic_cast<Screen*>(Show(viewClass, screenNumber));
    EXPECT_NE(screen, nullptr) << viewClass;
    return *screen;
  }

  // The sweeps as the dispatcher stores them: raw samples in 1/256 dBm.
  void StoreBandSweep(const std::vector<std::int16_t>& raw);
  void StoreBandSweepOf(std::int16_t raw) { StoreBandSweep(std::vector<std::int16_t>(273, raw)); }
  void StoreChannelSweep(std::uint8_t channel, const std::vector<std::int16_t>& raw);
  void StoreChannelSweepOf(std::uint8_t channel, std::int16_t raw) {
    StoreChannelSweep(channel, std::vector<std::int16_t>(64, raw));
  }

  // Draws the view's OnDraw into a fresh canvas.
  static void Draw(window::View& view, Canvas& canvas) { view.OnDraw(canvas.dc); }

  // True when the canvas shows the text as drawn into rect with format 0 in the look: every pixel
  // of its character cells matches, whatever lies around them. The first differing pixel is named.
  static ::testing::AssertionResult ShowsText(const Canvas& canvas, std::string_view text, const gdi::Rect& rect,
                                              const TextLook& look);

};

inline constexpr int kDbm = 256;  // raw sweep units per dBm

}  // namespace spectrum_test
