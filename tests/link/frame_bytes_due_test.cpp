#include "link/frame_bytes_due.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "link/board_message_types.h"
#include "link/case_name.h"
#include "link/extended_messages.h"
#include "link/frame_decoder.h"

namespace {

using boardlink::BOARD_FRAME_MAX_PAYLOAD;
using boardlink::BoardFrame;
using boardlink::DecodeStep;
using boardlink::FrameBytesStillDue;

class NoSink : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t, const std::uint8_t*, std::uint16_t) override { ++frames; }
  int frames = 0;
};

// A board frame as it goes on the line: start, type, payload with its checksum, end, every 11
// inside doubled as 11 14 (a type of 11 is followed by a filler byte).
std::vector<std::uint8_t> OnTheLine(std::uint8_t type, std::vector<std::uint8_t> payload) {
  std::uint8_t checksum = type;
  for (std::uint8_t b : payload) checksum ^= b;
  payload.push_back(checksum);
  std::vector<std::uint8_t> line{0x11, 0x12, type};
  if (type == 0x11) line.push_back(0x00);
  for (std::uint8_t b : payload) {
    line.push_back(b);
    if (b == 0x11) line.push_back(0x14);
  }
  line.push_back(0x11);
  line.push_back(0x13);
  return line;
}

std::vector<std::uint8_t> Capture(std::uint16_t frameLength, std::uint8_t fill) {
  std::vector<std::uint8_t> payload(93 + frameLength, fill);
  payload[91] = static_cast<std::uint8_t>(frameLength);
  payload[92] = static_cast<std::uint8_t>(frameLength >> 8);
  return payload;
}

// The air extension's capture: its 16-byte block (heard at 5180 MHz), then the capture.
std::vector<std::uint8_t> AirCapture(std::uint16_t frameLength, std::uint8_t fill) {
  std::vector<std::uint8_t> payload(16, fill);
  payload[0] = 16;
  payload[1] = 5180 & 0xFF;
  payload[2] = 5180 >> 8;
  const auto capture = Capture(frameLength, fill);
  payload.insert(payload.end(), capture.begin(), capture.end());
  return payload;
}

struct Case {
  std::string name;
  std::uint8_t type;
  std::vector<std::uint8_t> payload;
  // No 11 in the payload: the bound is then exact once the type fixes the length.
  bool exact;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrameBytesStillDueOfAFrame : public testing::TestWithParam<Case> {};

// Whatever the frame, the receive thread must never be told to wait for more bytes than the frame
// has left on the line: it would then see the frame late. Driven the way the receive loop drives
// the decoder, byte by byte.
TEST_P(FrameBytesStillDueOfAFrame, NeverExceedsWhatIsLeftOnTheLine) {
  const Case& c = GetParam();
  const auto line = OnTheLine(c.type, c.payload);
  BoardFrame frame;
  NoSink sink;
  std::uint16_t state = 0;
  std::size_t next = 0;  // the bytes before `next` have been read
  std::uint8_t byte = 0;
  std::uint32_t count = 0;
  std::size_t promises = 0;
  while (sink.frames == 0) {
    const std::uint32_t toRead = DecodeStep(state, frame, &byte, count, sink);
    if (sink.frames > 0) break;
    const std::uint32_t due = FrameBytesStillDue(state, frame);
    const std::size_t left = line.size() - next;
    ASSERT_LE(due, left) << "after " << next << " bytes";
    if (due > 0) ++promises;
    if (c.exact && due > 0) {
      EXPECT_EQ(due, left) << "after " << next << " bytes";
    }
    if (toRead > 0) {
      ASSERT_LT(next, line.size());
      byte = line[next++];
      count = 1;
    }
  }
  EXPECT_EQ(next, line.size());
  // A type of a fixed length makes promises: the bound is of use, not only safe.
  if (c.exact) {
    EXPECT_GT(promises, 0u);
  }
}

const std::vector<std::uint8_t> ELEVENS(16, 0x11);

INSTANTIATE_TEST_SUITE_P(
    BoardMessages, FrameBytesStillDueOfAFrame,
    testing::Values(Case{"RateCounters", boardlink::BOARD_RATE_COUNTERS, std::vector<std::uint8_t>(16, 7), true},
                    Case{"RateCountersOfElevens", boardlink::BOARD_RATE_COUNTERS, ELEVENS, false},
                    Case{"LowBattery", boardlink::BOARD_LOW_BATTERY, std::vector<std::uint8_t>(16, 0), true},
                    Case{"ChannelSweep", boardlink::BOARD_CHANNEL_SWEEP, std::vector<std::uint8_t>(130, 0x20), true},
                    Case{"BandSweep", boardlink::BOARD_BAND_SWEEP, std::vector<std::uint8_t>(546, 0x30), true},
                    Case{"Gps", boardlink::BOARD_GPS, std::vector<std::uint8_t>(152, 0x41), true},
                    Case{"Capture", boardlink::BOARD_CAPTURE, Capture(60, 0x22), false},
                    Case{"CaptureOfElevens", boardlink::BOARD_CAPTURE, Capture(60, 0x11), false},
                    Case{"CaptureWithoutFrame", boardlink::BOARD_CAPTURE_ALT, Capture(0, 0x22), false},
                    Case{"Beacon", boardlink::BOARD_BEACON, Capture(200, 0x05), false},
                    Case{"BeaconAlt", boardlink::BOARD_BEACON_ALT, Capture(1, 0x05), false},
                    Case{"ChannelReport", boardlink::BOARD_CHANNEL, {6}, false},
                    Case{"AirCapture", boardlink::BOARD_AIR_CAPTURE, AirCapture(120, 0x22), false},
                    Case{"AirCaptureWithoutFrame", boardlink::BOARD_AIR_CAPTURE, AirCapture(0, 0x05), false},
                    // The original board's line noise of that type: a few bytes, no capture.
                    Case{"AirTypeAsNoise", boardlink::BOARD_AIR_CAPTURE, {0xC8, 0x01, 0x02, 0x03}, false},
                    Case{"AirChannel", boardlink::BOARD_AIR_CHANNEL, {0x3C, 0x14, 0, 0x3C, 0x14}, false},
                    Case{"FirmwareText", boardlink::BOARD_FIRMWARE_VERSION, {'v', '3', 0}, false},
                    Case{"TypeEleven", 0x11, {1, 2, 3}, false}),
    linktest::CaseName{});

// Once a capture's header is in, the rest is known to the byte; before, only the header is.
TEST(FrameBytesStillDue, ACaptureCountsItsHeaderThenTheFrameLengthInIt) {
  BoardFrame frame;
  frame.type = boardlink::BOARD_CAPTURE;
  const auto payload = Capture(300, 0x22);
  const auto inPayload = static_cast<std::uint16_t>(boardlink::DecoderState::Payload);
  frame.length = 10;
  EXPECT_EQ(FrameBytesStillDue(inPayload, frame), 93u + 1 + 2 - 10);
  std::copy(payload.begin(), payload.begin() + 93, frame.payload);
  frame.length = 93;
  EXPECT_EQ(FrameBytesStillDue(inPayload, frame), 300u + 1 + 2);
}

TEST(FrameBytesStillDue, AnAirCaptureCountsItsBlockAndHeaderThenItsFrame) {
  BoardFrame frame;
  frame.type = boardlink::BOARD_AIR_CAPTURE;
  const auto payload = AirCapture(300, 0x22);
  const auto inPayload = static_cast<std::uint16_t>(boardlink::DecoderState::Payload);
  frame.length = 2;
  EXPECT_EQ(FrameBytesStillDue(inPayload, frame), 0u) << "before the block shows a capture";
  EXPECT_FALSE(FrameLengthStillUnknown(inPayload, frame));
  std::copy(payload.begin(), payload.begin() + 10, frame.payload);
  frame.length = 10;
  EXPECT_EQ(FrameBytesStillDue(inPayload, frame), 16u + 93 + 1 + 2 - 10);
  EXPECT_TRUE(FrameLengthStillUnknown(inPayload, frame));
  std::copy(payload.begin(), payload.begin() + 16 + 93, frame.payload);
  frame.length = 16 + 93;
  EXPECT_EQ(FrameBytesStillDue(inPayload, frame), 300u + 1 + 2);
  EXPECT_FALSE(FrameLengthStillUnknown(inPayload, frame));
}

// Only a capture's header is a count the frame nearly always goes past; every other count is where
// the frame may end, and between frames nothing is promised.
TEST(FrameLengthStillUnknown, OnlyWhileACapturesHeaderComes) {
  const auto inPayload = static_cast<std::uint16_t>(boardlink::DecoderState::Payload);
  const auto afterEscape = static_cast<std::uint16_t>(boardlink::DecoderState::PayloadEscape);
  const auto between = static_cast<std::uint16_t>(boardlink::DecoderState::Idle);
  struct LengthCase {
    std::uint8_t type;
    std::uint16_t length;
    std::uint16_t state;
    bool unknown;
  };
  for (const LengthCase c : {LengthCase{boardlink::BOARD_CAPTURE, 0, inPayload, true},
                             LengthCase{boardlink::BOARD_BEACON, 92, inPayload, true},
                             LengthCase{boardlink::BOARD_BEACON_ALT, 50, afterEscape, true},
                             LengthCase{boardlink::BOARD_CAPTURE_ALT, 93, inPayload, false},
                             LengthCase{boardlink::BOARD_CAPTURE, 10, between, false},
                             LengthCase{boardlink::BOARD_GPS, 10, inPayload, false},
                             LengthCase{boardlink::BOARD_CHANNEL, 0, inPayload, false}}) {
    BoardFrame frame;
    frame.type = c.type;
    frame.length = c.length;
    EXPECT_EQ(boardlink::FrameLengthStillUnknown(c.state, frame), c.unknown)
        << "type " << int{c.type} << ", " << c.length << " bytes, state " << c.state;
  }
}

// A damaged header cannot make the thread wait for more than the largest frame.
TEST(FrameBytesStillDue, ALengthBeyondTheLargestFrameIsHeldToIt) {
  BoardFrame frame;
  frame.type = boardlink::BOARD_CAPTURE;
  frame.payload[91] = 0xFF;
  frame.payload[92] = 0xFF;
  frame.length = 93;
  EXPECT_EQ(FrameBytesStillDue(static_cast<std::uint16_t>(boardlink::DecoderState::Payload), frame),
            BOARD_FRAME_MAX_PAYLOAD - 93 + 2);
}

TEST(FrameBytesStillDue, BetweenFramesNothingIsPromised) {
  BoardFrame frame;
  frame.type = boardlink::BOARD_RATE_COUNTERS;
  for (auto state : {boardlink::DecoderState::Idle, boardlink::DecoderState::AwaitEscape,
                     boardlink::DecoderState::AwaitStart, boardlink::DecoderState::Type,
                     boardlink::DecoderState::TypeFiller, boardlink::DecoderState::FrameDone}) {
    EXPECT_EQ(FrameBytesStillDue(static_cast<std::uint16_t>(state), frame), 0u) << static_cast<int>(state);
  }
}

}  // namespace
