// The host messages and the bytes they leave as on the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/host_frame_encoder.h"
#include "model/board_mode.h"
#include "model_fixture.h"

namespace {

using modeltest::HostMessage;
using modeltest::ModelTest;

std::vector<uint8_t> OnTheLine(const HostMessage& m) {
  boardlink::HostFrame frame;
  EXPECT_TRUE(boardlink::EncodeHostFrame(m.type, m.data.data(), m.data.size(), frame));
  return {frame.bytes.begin(), frame.bytes.begin() + static_cast<long>(frame.length)};
}

using BoardCommands = ModelTest;

TEST_F(BoardCommands, BandSpectrumModeIsOneFramedByte) {
  EXPECT_EQ(state->SetBoardMode(model::MODE_BAND_SPECTRUM), 0);
  ASSERT_EQ(state->sent.size(), 1u);
  EXPECT_EQ(OnTheLine(state->sent[0]), (std::vector<uint8_t>{0x11, 0x12, 0x03, 0x06, 0x11, 0x13}));
  EXPECT_EQ(state->Link().boardMode, model::MODE_BAND_SPECTRUM);
}

// The channel, message type 4, is held back until BOARD_MODE_ACK arrives. The count before the
// acknowledgement proves that it does not leave together with the mode.
TEST_F(BoardCommands, ChannelChangeSendsTheModeNowAndTheChannelAfterTheBoardsModeMessage) {
  EXPECT_EQ(state->RequestChannelChange(6, model::MODE_CHANNEL_SPECTRUM), 0);
  ASSERT_EQ(state->sent.size(), 1u);
  EXPECT_EQ(OnTheLine(state->sent[0]), (std::vector<uint8_t>{0x11, 0x12, 0x03, 0x02, 0x11, 0x13}));
  Dispatch(model::BOARD_MODE_ACK, {0});
  ASSERT_EQ(state->sent.size(), 2u);
  EXPECT_EQ(OnTheLine(state->sent[1]), (std::vector<uint8_t>{0x11, 0x12, 0x04, 0x06, 0x11, 0x13}));
}

// A refused channel must not stay pending either, or a later mode acknowledgement would have
// something to send.
TEST_F(BoardCommands, ChannelOutsideTheBandIsRefused) {
  EXPECT_EQ(state->RequestChannelChange(0, model::MODE_ONE_CHANNEL), -1);
  EXPECT_EQ(state->RequestChannelChange(15, model::MODE_ONE_CHANNEL), -1);
  EXPECT_TRUE(state->sent.empty());
  EXPECT_EQ(state->Link().channelChangePending, 0);
}

// The version request sends type 1, and each answer from the board then draws the next message:
// the firmware version brings type 2, the serial number type 8.
TEST_F(BoardCommands, HandshakeSendsOneMessageOfEachOfTypesOneTwoAndEight) {
  state->RequestFirmwareVersion();
  Dispatch(model::BOARD_FIRMWARE_VERSION, {'1', '.', '0', 0});
  Dispatch(model::BOARD_SERIAL_NUMBER, {'9', '9', 0});
  EXPECT_EQ(state->sent, (std::vector<HostMessage>{{1, {}}, {2, {}}, {8, {1}}}));
}

// Builds its own state from window and table alone, because the fixture's state records what it
// sends.
TEST_F(BoardCommands, WithoutABoardLinkNothingIsSent) {
  model::ReceiverState plain(&window, &table);
  EXPECT_EQ(plain.SetBoardMode(model::MODE_IDLE), -1);
  EXPECT_EQ(plain.Link().boardMode, model::MODE_IDLE);
}

// A board back on the port starts knowing nothing: it is asked who it is, then set to the mode the
// screen on show last asked for, with the channel where that mode came with a channel change.
struct BoardBackCase {
  const char* name;
  uint8_t mode;
  std::vector<HostMessage> sent;  // after the identification request
  // Expected after BoardBack: 1 where a channel still waits for the new board's mode
  // acknowledgement.
  uint8_t channelChangePending;
};

// ModelTest already brings testing::Test, so only the parameter interface is added.
class BoardBackTest : public ModelTest, public testing::WithParamInterface<BoardBackCase> {};

TEST_P(BoardBackTest, AsksWhoItIsAndRestoresTheScreensMode) {
  const BoardBackCase& c = GetParam();
  // These two modes are entered through a channel change, so a channel has to be restored with
  // them.
  if (c.mode == model::MODE_ONE_CHANNEL || c.mode == model::MODE_CHANNEL_SPECTRUM) {
    ASSERT_EQ(state->RequestChannelChange(9, c.mode), 0);
    Dispatch(model::BOARD_MODE_ACK, {0});  // the first board took the channel
  } else {
    ASSERT_EQ(state->SetBoardMode(c.mode), 0);
  }
  state->BoardLost();
  EXPECT_FALSE(state->Link().boardConnected);
  // Drops the messages of the setup, so that the comparison below sees only what BoardBack sends.
  state->sent.clear();

  state->BoardBack();
  EXPECT_TRUE(state->Link().boardConnected);
  std::vector<HostMessage> expected = {{1, {}}};
  expected.insert(expected.end(), c.sent.begin(), c.sent.end());
  EXPECT_EQ(state->sent, expected);
  // The first board acknowledged its change before it was lost, so a 1 here was set by BoardBack
  // itself.
  EXPECT_EQ(state->Link().channelChangePending, c.channelChangePending);
  // The rest of the handshake follows the board's answers, as at start-up.
  Dispatch(model::BOARD_FIRMWARE_VERSION, {'1', '.', '0', 0});
  Dispatch(model::BOARD_SERIAL_NUMBER, {'9', '9', 0});
  expected.insert(expected.end(), {{2, {}}, {8, {1}}});
  EXPECT_EQ(state->sent, expected);
}

INSTANTIATE_TEST_SUITE_P(
    BoardCommands, BoardBackTest,
    testing::Values(BoardBackCase{"MainMenuIdle", model::MODE_IDLE, {{3, {0}}}, 0},
                    BoardBackCase{"ScanAll", model::MODE_SCAN_ALL, {{3, {4}}}, 0},
                    BoardBackCase{"BandSpectrum", model::MODE_BAND_SPECTRUM, {{3, {6}}}, 0},
                    BoardBackCase{"OneChannelWithItsChannel", model::MODE_ONE_CHANNEL, {{3, {1}}}, 1},
                    BoardBackCase{"ChannelSpectrumWithItsChannel", model::MODE_CHANNEL_SPECTRUM, {{3, {2}}}, 1}),
    [](const testing::TestParamInfo<BoardBackCase>& param) { return std::string(param.param.name); });

}  // namespace
