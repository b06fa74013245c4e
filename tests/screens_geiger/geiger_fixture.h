// The setting the geiger screen's tests share: the real main frame without its board and workers,
// a receiver state that keeps what it would send the board, the screen kit, a stand-in for the
// multipath screen that Left leads back to, and sound recorded into a file so a test can tell
// whether the key's sound played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/main_frame.h"
#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "platform/window/app.h"
#include "screens/geiger.h"
#include "support/analyzer_process.h"
#include "ui/screen_kit.h"
#include "ui/ui_test_support.h"

namespace geiger_test {

// Keeps the host messages' types instead of framing them for a board.
class RecordingState : public model::ReceiverState {
 public:
  explicit RecordingState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t type, const std::uint8_t* /*data*/, std::uint16_t /*length*/) override {
    sentTypes.push_back(type);
    return 0;
  }
  std::vector<std::uint8_t> sentTypes;
};

// The real frame's screen switch and handlers, without the command bar and process objects.
class FrameWithoutBoard : public app::CMainFrame {
 public:
  int OnCreate() override { return window::FrameWnd::OnCreate(); }
};

inline constexpr char SELECTED_MAC[] = "021A2B000101";
inline constexpr char SELECTED_SSID[] = "CORP";

class GeigerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The geiger screen, reached through the frame's own switch from the multipath screen; null
  // (and a failure) when the program has none.
  screens::Geiger* ShowGeiger();
  // The level the board last measured for the selected access point.
  void SetSelectedRssi(std::int8_t rssi);
  // The screen's repaint into a fresh surface.
  void Draw(ui_test::ClientSurface& surface);

  void Key(unsigned virtualKey);
  void Tap(gdi::Point client);
  // Bytes of sound played since the last call (or since the test started).
  std::uintmax_t SoundPlayedSinceLastAsk();

  window::App app;
  model::ApTable table;
  RecordingState state{&table};
  ui::ScreenKit kit;
  FrameWithoutBoard frame;

 private:
  static std::unique_ptr<kq3test::TempFolder> soundFolder_;
  std::uintmax_t soundBytesSeen_ = 0;
};

}  // namespace geiger_test
