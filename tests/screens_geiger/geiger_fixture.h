// The setting the geiger screen's tests share: the screens' frame without the board (a receiver
// state that keeps what it would send the board, the screen kit, sound recorded into a file so a
// test can tell whether the key's sound played), and a stand-in for the multipath screen that
// Left leads back to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "screens/geiger.h"
#include "support/frame_without_board.h"
#include "ui/ui_test_support.h"

namespace geiger_test {

inline constexpr char SELECTED_MAC[] = "021A2B000101";
inline constexpr char SELECTED_SSID[] = "CORP";

class GeigerTest : public kq3test::FrameWithoutBoardTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // The geiger screen, reached through the frame's own switch from the multipath screen; null
  // (and a failure) when the program has none.
  screens::Geiger* ShowGeiger();
  // The level the board last measured for the selected access point.
  void SetSelectedRssi(std::int8_t rssi);
  // The screen's repaint into a fresh surface.
  void Draw(ui_test::ClientSurface& surface);
};

}  // namespace geiger_test
