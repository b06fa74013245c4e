// The board's framing, checked byte for byte and then read back by the analyzer's own decoder.
#include <gtest/gtest.h>

#include "air/board_mode.h"
#include "analyzer_decoding.h"
#include "boardkit/messages/capture_message.h"
#include "boardkit/messages/channel_messages.h"
#include "boardkit/messages/gps_record_message.h"
#include "boardkit/messages/identity_messages.h"
#include "boardkit/messages/rate_counter_message.h"
#include "boardkit/messages/sweep_messages.h"
#include "boardkit/wire/board_frame_encoder.h"

namespace boardkit {
namespace {

// One row: type and payload go into the encoder, and wire is the exact output, made of 11 12, the
// type, the payload, the checksum and 11 13, with a 14 put in after an 11 that is data.
struct FramingCase {
  const char* what;
  std::uint8_t type;
  Bytes payload;
  Bytes wire;
};

TEST(BoardFrameEncoder, FramesEscapesAndChecksums) {
  // The checksum is the XOR of the type and the payload before escaping: 05 ^ 41 ^ 42 = 06. The
  // third row shows that fillers stay out of it: the type alone gives 11, while 11 ^ 14 would give
  // 05.
  const FramingCase cases[] = {
      {"plain payload, checksum 06", 0x05, {0x41, 0x42}, {0x11, 0x12, 0x05, 0x41, 0x42, 0x06, 0x11, 0x13}},
      {"payload 11 sent as 11 14", 0x05, {0x11, 0x11}, {0x11, 0x12, 0x05, 0x11, 0x14, 0x11, 0x14, 0x05, 0x11, 0x13}},
      {"type 11 gets its filler, checksum 11 escaped", 0x11, {}, {0x11, 0x12, 0x11, 0x14, 0x11, 0x14, 0x11, 0x13}},
      {"checksum 11 escaped", 0x01, {0x10}, {0x11, 0x12, 0x01, 0x10, 0x11, 0x14, 0x11, 0x13}},
      {"13 and 12 in the payload need no escape", 0x04, {0x12, 0x13}, {0x11, 0x12, 0x04, 0x12, 0x13, 0x05, 0x11, 0x13}},
      {"empty payload: the checksum is the type", 0x08, {}, {0x11, 0x12, 0x08, 0x08, 0x11, 0x13}},
  };
  for (const FramingCase& c : cases) {
    // EncodeBoardFrame appends to its buffer, so each row needs a fresh one.
    Bytes wire;
    EncodeBoardFrame(c.type, c.payload, wire);
    EXPECT_EQ(wire, c.wire) << c.what;
  }
}

TEST(BoardFrameEncoder, CorruptChecksumStillFramesCleanly) {
  Bytes wire;
  // The final true spoils the checksum, which would be 04 ^ 06 = 02. The frame must still come
  // back with its payload whole.
  EncodeBoardFrame(0x04, {0x06}, wire, true);
  const auto frames = boardsim_test::DecodeWithAnalyzer(wire);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].checksumOk);
  EXPECT_EQ(frames[0].payload, (Bytes{0x06}));
}

// Every message the board builds, framed and read back by the analyzer's decoder in one stream.
TEST(BoardFrameEncoder, AnalyzerDecodesEveryMessageType) {
  CaptureHeader header;
  header.rssiDbm = -17;  // 0xEF
  // The values cycle through 0, 0x1111 and 0x2222, so the profile holds pairs of 11 bytes to
  // escape.
  for (std::size_t i = 0; i < header.profile.size(); ++i) header.profile[i] = static_cast<std::uint16_t>(0x1111 * (i % 3));
  Bytes frame(300);
  // As 7 is odd, the first 256 bytes take every value once, so the frame holds 11, 12 and 13 as
  // data; i = 39 gives 273, which the cast turns into 0x11.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  BandSweep band{};
  band.fill(-68.0);  // -68 * 256 = 0xEF00: no escapes, so add some
  band[5] = 17.0 / 256.0;  // a raw 0x0011
  ChannelSweep channel{};
  channel.fill(-90.0);
  GpsFix fix;

  const std::vector<BoardMessage> messages = {
      BuildFirmwareVersionMessage("3.61"),
      BuildSerialNumberMessage("VB0042"),
      BuildCommandRequest(air::MODE_ONE_CHANNEL),
      BuildChannelReport(6, false),
      BuildChannelSweepMessage(11, channel),
      MakeMessage(BoardMessageType::Capture, BuildCapturePayload(header, frame)),
      BuildGpsRecordMessage(fix),
      MakeMessage(BoardMessageType::BeaconCapture, BuildCapturePayload(header, frame)),
      MakeMessage(BoardMessageType::ScanBeaconCapture, BuildCapturePayload(header, frame)),
      BuildChannelReport(11, true),
      BuildLowBatteryMessage({0x11, 2, 3, 4}),
      BuildBandSweepMessage(band),
      MakeMessage(BoardMessageType::ScanCapture, BuildCapturePayload(header, frame)),
      BuildRateCounterMessage({125000, 0x11111111, 0, 7}),
      BoardMessage{0x11, {0x11, 0x00}, false},
  };
  // There is no 11 among these bytes, so none can pass for the start of a frame.
  Bytes stream = {0x00, 0x42, 0x13};  // line noise before the first frame
  for (const BoardMessage& m : messages) EncodeBoardFrame(m.type, m.payload, stream);

  const auto frames = boardsim_test::DecodeWithAnalyzer(stream);
  // A mismatch ends the test here, because the loop below indexes frames by the message count.
  ASSERT_EQ(frames.size(), messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(frames[i].type, messages[i].type) << "message " << i;
    EXPECT_EQ(frames[i].payload, messages[i].payload) << "message " << i;
    EXPECT_TRUE(frames[i].checksumOk) << "message " << i;
  }
}

}  // namespace
}  // namespace boardkit
