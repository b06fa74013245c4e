// The screens in-process without the board: the real screen frame (ui::ScreenHost) and the real
// screens on the window layer's own App, handed as collaborators a receiver state that keeps what
// it would send the board, its own access point table, a GPS state, the screen kit, a root folder
// of its own and the clock; sound is recorded into a file so a test can tell whether anything
// played. No application, no workers, no pause.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gps/gps_state.h"
#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "platform/gdi/geometry.h"
#include "platform/window/app.h"
#include "screens/screen_frame.h"
#include "support/analyzer_process.h"
#include "ui/screen_collaborators.h"
#include "ui/screen_kit.h"

namespace kq3test {

struct HostMessage {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;
  friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// Keeps every host message instead of framing it for a serial port.
class RecordingReceiverState : public model::ReceiverState {
 public:
  explicit RecordingReceiverState(model::ApTable* table) : model::ReceiverState(nullptr, table) {}
  int SendToBoard(std::uint8_t type, const std::uint8_t* data, std::uint16_t length) override;

  // The modes of the mode messages (host type 3) sent so far, in order.
  std::vector<int> ModesSent() const;
  // The types of every message sent so far, in order.
  std::vector<std::uint8_t> SentTypes() const;

  std::vector<HostMessage> sent;
};

// What a screen test hands its frame: its own receiver state, GPS state and kit, the process's
// files root and clock; no clicks, capture log or companion link (a test adds those it needs).
ui::ScreenCollaborators CollaboratorsOf(model::ReceiverState& state, const gps::GpsState& gps,
                                        const ui::ScreenKit& kit);

// What every test of screens inside a frame shares: the window layer's own App, input queued as
// real input is, and the sound played recorded into a WAV file of the suite's own.
class ScreenInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // Queued like real input and handled to the end.
  void Tap(gdi::Point client);
  void Key(unsigned virtualKey);
  void Command(unsigned id);
  void Settle() { app.RunUntilIdle(); }

  // The class of the frame's active view; empty when none.
  std::string ActiveClass() const;
  // Bytes of sound played since the last call (or since the test started).
  std::uintmax_t SoundPlayedSinceLastAsk();

  // The frame under test, or nullptr before it exists.
  virtual const window::FrameWnd* ShownFrame() const = 0;

  window::App app;

 private:
  static std::unique_ptr<TempFolder> soundFolder_;
  std::uintmax_t soundBytesSeen_ = 0;
};

// The screens' own frame without the board.
class FrameWithoutBoardTest : public ScreenInputTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The screen as a user reaches it: through the frame's own switch, with the navigation
  // identifier. The active view, or nullptr when it is not of that class.
  window::View* Show(std::string_view viewClass, int screenNumber);
  std::vector<int> ModesSent() const { return state.ModesSent(); }
  // The clicks the frame hands its screens from now on (nullptr: none).
  void UseClicks(ui::GeigerClicks* clicks);
  std::filesystem::path HostFile(std::string_view name) const { return root_->Path() / std::string(name); }
  const window::FrameWnd* ShownFrame() const override { return &frame; }

  model::ApTable table;
  RecordingReceiverState state{&table};
  gps::GpsState gps;
  ui::ScreenKit kit;
  screens::ScreenFrame frame{CollaboratorsOf(state, gps, kit)};

 private:
  std::unique_ptr<TempFolder> root_;
};

}  // namespace kq3test
