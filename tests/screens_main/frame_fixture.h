// The analyzer's main frame in-process, without its workers: the real CMainFrame (its command bar
// too) made with no process objects, the real screens on the window layer's own App, a receiver
// state that records what would go to the board, the screen kit, and sound recorded into a file so
// a test can tell whether anything played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "model/receiver_state.h"
#include "platform/window/app.h"
#include "support/analyzer_process.h"
#include "support/frame_without_board.h"
#include "ui/screen_kit.h"

namespace screens_test {

using kq3test::HostMessage;
using kq3test::RecordingReceiverState;

class FrameFixture : public kq3test::ScreenInputTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The screen as a user reaches it: via a switch of the frame (the views are the registered ones).
  void GoTo(std::string_view viewClass, int screenNumber);
  const window::FrameWnd* ShownFrame() const override { return frame.get(); }

  std::unique_ptr<kq3test::RecordingReceiverState> state;
  gps::GpsState gps;
  ui::ScreenKit kit;
  std::unique_ptr<app::CMainFrame> frame;
};

}  // namespace screens_test
