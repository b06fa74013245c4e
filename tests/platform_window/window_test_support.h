// Small windows for the window layer's tests: a frame that records what reaches it, a view that
// counts its repaints and records its input, and .BMP bytes made in memory for res.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/color.h"
#include "platform/gdi/dc.h"
#include "platform/window/frame_wnd.h"
#include "platform/window/messages.h"
#include "platform/window/view.h"

namespace window_test {

inline constexpr unsigned WM_TEST_REFRESH = window::WM_APP + 0x64;
inline constexpr unsigned WM_TEST_SEQUENCE = window::WM_APP + 0x70;

struct RecordedInput {
  unsigned message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP
  unsigned value = 0;    // the key
  gdi::Point point{};    // client point of stylus messages
  friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

// Fills its client area with one colour and records what it is given.
class CountingView : public window::View {
 public:
  explicit CountingView(gdi::Color fill = gdi::Rgb(0, 128, 0)) : fill_(fill) {}

  void OnInitialUpdate() override { ++initialUpdates; }
  void OnDraw(gdi::Dc& dc) override {
    ++draws;
    dc.FillSolidRect(GetClientRect(), fill_);
  }
  void OnKeyDown(unsigned key, unsigned, unsigned) override { inputs.push_back({window::WM_KEYDOWN, key, {}}); }
  void OnKeyUp(unsigned key, unsigned, unsigned) override { inputs.push_back({window::WM_KEYUP, key, {}}); }
  void OnLButtonDown(unsigned, gdi::Point p) override { inputs.push_back({window::WM_LBUTTONDOWN, 0, p}); }
  void OnLButtonUp(unsigned, gdi::Point p) override { inputs.push_back({window::WM_LBUTTONUP, 0, p}); }
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return id == handledCommand;
  }

  int draws = 0;
  int initialUpdates = 0;
  std::vector<RecordedInput> inputs;
  std::vector<unsigned> commands;
  unsigned handledCommand = 0;  // the one command this view claims

 private:
  gdi::Color fill_;
};

// Records commands and application messages; WM_TEST_REFRESH invalidates the active view.
class RecordingFrame : public window::FrameWnd {
 public:
  int OnCreate() override {
    ++creates;
    return createResult;
  }
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::intptr_t OnAppMessage(unsigned id, std::uintptr_t wParam, std::intptr_t) override {
    if (id == WM_TEST_REFRESH) {
      ++refreshes;
      if (window::View* view = GetActiveView()) view->Invalidate(false);
    } else if (id == WM_TEST_SEQUENCE) {
      sequence.push_back(wParam);
    }
    return 1;
  }
  void OnSize(unsigned type, int, int) override { sizes.push_back(type); }

  int creates = 0;
  int createResult = 0;
  int refreshes = 0;
  std::vector<std::uintptr_t> sequence;
  std::vector<unsigned> commands;
  std::vector<unsigned> sizes;
};

// An uncompressed 24-bit .BMP file of one colour with one differently coloured top-left pixel, so
// a test can tell the picture's orientation and origin.
std::vector<std::uint8_t> MakeBmp(int width, int height, gdi::Color fill, gdi::Color topLeft);

gdi::Color PixelAt(const gdi::Bitmap& bitmap, int x, int y);

}  // namespace window_test
