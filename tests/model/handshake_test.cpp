// The identification handshake over a real pseudo-terminal: the board link, the receive loop and
// the dispatcher as the analyzer wires them, the test playing the board.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "link/board_link.h"
#include "link/receive_loop.h"
#include "model/dispatcher.h"
#include "model_fixture.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/pseudo_terminal.h"

namespace {

using modeltest::RecordingWindow;
using modeltest::WithChecksum;

constexpr int REPLY_TIMEOUT_MS = 5000;  // only a broken build waits this long

// A board-to-host frame as the board sends it: type and payload (checksum included), 11 escaped.
std::vector<uint8_t> BoardFrame(uint8_t type, const std::vector<uint8_t>& payloadWithoutChecksum) {
  std::vector<uint8_t> bytes = {0x11, 0x12, type};
  if (type == 0x11) bytes.push_back(0x00);
  for (uint8_t b : WithChecksum(type, payloadWithoutChecksum)) {
    bytes.push_back(b);
    if (b == 0x11) bytes.push_back(0x14);
  }
  bytes.push_back(0x11);
  bytes.push_back(0x13);
  return bytes;
}

class Handshake : public testing::Test {
 protected:
  Handshake() {
    link = std::make_unique<boardlink::BoardLink>(boardlink::BoardLinkSettings{terminal.DevicePath(), {}, 0});
    state.Commands().AttachLink(link.get());
    loop = std::make_unique<boardlink::ReceiveLoop>(*link, sink, state.Link().decoderState, clock);
    receiveThread = std::thread([this] { loop->ReceiveThreadProc(); });
  }
  ~Handshake() override {
    StopReceiving();
    state.Commands().AttachLink(nullptr);
  }

  // Ends the receive thread, after which the test may read what it left behind.
  void StopReceiving() {
    if (!receiveThread.joinable()) return;
    loop->RequestStop();
    receiveThread.join();
  }

  kq3test::PseudoTerminal terminal;
  RecordingWindow window;
  model::ApTable table;
  model::ReceiverState state{&window, &table};
  model::DispatchingSink sink{state};
  sys::Clock clock;
  std::unique_ptr<boardlink::BoardLink> link;
  std::unique_ptr<boardlink::ReceiveLoop> loop;
  std::thread receiveThread;
};

TEST_F(Handshake, SendsOneMessageOfEachOfTypesOneTwoAndEight) {
  ASSERT_TRUE(terminal.IsOpen());
  ASSERT_TRUE(link->IsPortOpen());
  state.RequestFirmwareVersion();
  EXPECT_EQ(terminal.Read(5, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x01, 0x11, 0x13}));
  terminal.Write(BoardFrame(1, {'2', '.', '1', '7', 0}));
  EXPECT_EQ(terminal.Read(5, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x02, 0x11, 0x13}));
  terminal.Write(BoardFrame(2, {'1', '2', '3', '4', '5', '6', 0}));
  EXPECT_EQ(terminal.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x08, 0x01, 0x11, 0x13}));
  StopReceiving();
  char text[model::BOARD_TEXT_SIZE];
  state.GetSerialNumber(text);
  EXPECT_STREQ(text, "123456");
  state.GetFirmwareVersion(text);
  EXPECT_STREQ(text, "2.17");
  EXPECT_EQ(window.Count(model::WM_APP_REFRESH), 2);
}

TEST_F(Handshake, ChannelChangeFollowsTheBoardsModeMessage) {
  EXPECT_EQ(state.RequestChannelChange(6, model::MODE_CHANNEL_SPECTRUM), 0);
  EXPECT_EQ(terminal.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x03, 0x02, 0x11, 0x13}));
  terminal.Write(BoardFrame(3, {0}));
  EXPECT_EQ(terminal.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));
}

// The board goes and another comes back on the same path (a link the test re-points, before the
// old pseudo-terminal closes, so the link never names a freed one): the new board knows nothing of
// this run, so it is asked who it is and told the mode of the screen on show.
TEST(BoardBack, IsAskedWhoItIsAndSetToTheScreensMode) {
  kq3test::TempFolder folder;
  const std::filesystem::path path = folder.Path() / "board";
  auto first = std::make_unique<kq3test::PseudoTerminal>();
  std::filesystem::create_symlink(first->DevicePath(), path);
  RecordingWindow window;
  model::ApTable table;
  model::ReceiverState state{&window, &table};
  model::DispatchingSink sink{state};
  sys::Clock clock;
  boardlink::BoardLink link(boardlink::BoardLinkSettings{path.string(), {}, 0});
  ASSERT_TRUE(link.IsPortOpen());
  state.Commands().AttachLink(&link);
  state.Link().boardConnected = true;
  boardlink::ReceiveLoop loop(link, sink, state.Link().decoderState, clock);
  std::thread receiveThread([&] { loop.ReceiveThreadProc(); });

  EXPECT_EQ(state.RequestChannelChange(6, model::MODE_ONE_CHANNEL), 0);
  EXPECT_EQ(first->Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x03, 0x01, 0x11, 0x13}));
  first->Write(BoardFrame(3, {0}));
  EXPECT_EQ(first->Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));

  kq3test::PseudoTerminal second;
  const std::filesystem::path fresh = folder.Path() / "board.new";
  std::filesystem::create_symlink(second.DevicePath(), fresh);
  std::filesystem::rename(fresh, path);
  first.reset();
  EXPECT_TRUE(kq3test::Eventually([&] { return !state.Link().boardConnected; }));

  clock.Advance(std::chrono::seconds(boardlink::REOPEN_INTERVAL_SECONDS));
  EXPECT_TRUE(kq3test::Eventually([&] { return link.IsPortOpen(); }));
  EXPECT_FALSE(state.Link().boardConnected) << "a board that has just appeared is given time to settle";
  clock.Advance(std::chrono::seconds(boardlink::BOARD_SETTLE_SECONDS + 1));
  EXPECT_TRUE(kq3test::Eventually([&] { return state.Link().boardConnected.load(); }));
  // Asked who it is, then the screen's mode and, as the mode needs it, the channel again.
  EXPECT_EQ(second.Read(5, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x01, 0x11, 0x13}));
  EXPECT_EQ(second.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x03, 0x01, 0x11, 0x13}));
  second.Write(BoardFrame(1, {'3', '.', '0', '2', 0}));
  EXPECT_EQ(second.Read(5, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x02, 0x11, 0x13}));
  second.Write(BoardFrame(2, {'N', 'E', 'W', '0', '0', '1', 0}));
  EXPECT_EQ(second.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x08, 0x01, 0x11, 0x13}));
  second.Write(BoardFrame(3, {0}));
  EXPECT_EQ(second.Read(6, REPLY_TIMEOUT_MS), (std::vector<uint8_t>{0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));

  loop.RequestStop();
  receiveThread.join();
  state.Commands().AttachLink(nullptr);
  char text[model::BOARD_TEXT_SIZE];
  state.GetSerialNumber(text);
  EXPECT_STREQ(text, "NEW001");
  state.GetFirmwareVersion(text);
  EXPECT_STREQ(text, "3.02");
}

}  // namespace
