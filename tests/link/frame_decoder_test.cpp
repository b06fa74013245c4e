#include "link/frame_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/case_name.h"

namespace {

using boardlink::BOARD_FRAME_MAX_PAYLOAD;
using boardlink::BoardFrame;
using boardlink::DecoderState;
using boardlink::DecodeStep;

// In a byte stream below, a read that delivered nothing (the port's time-out).
constexpr int TIMEOUT = -1;

struct Frame {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Prints frames readably when a comparison fails.
void PrintTo(const Frame& frame, std::ostream* os) {
  *os << "type " << int{frame.type} << " payload [";
  for (std::uint8_t b : frame.payload) *os << ' ' << std::hex << int{b} << std::dec;
  *os << " ]";
}

class RecordingSink : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
    frames.push_back({type, std::vector<std::uint8_t>(payload, payload + length)});
    // What a text reader of the dispatcher would see right behind the received bytes.
    const std::size_t tail = std::min<std::size_t>(BOARD_FRAME_MAX_PAYLOAD - length, 64);
    tailsAllZero.push_back(
        std::all_of(payload + length, payload + length + tail, [](std::uint8_t b) { return b == 0; }));
  }
  std::vector<Frame> frames;
  std::vector<bool> tailsAllZero;
};

// Drives the decoder the way the receive loop does: a read happens only when the previous step
// asked for one, and a step that asked for none sees the same stale bytes again.
struct StreamResult {
  std::vector<Frame> frames;
  std::vector<bool> tailsAllZero;
  std::uint16_t finalState = 0;
};

StreamResult DecodeStream(const std::vector<int>& stream, BoardFrame& frame) {
  RecordingSink sink;
  std::uint16_t state = 0;
  std::uint8_t readBuffer[1] = {};
  std::uint32_t bytesRead = 0;
  std::size_t next = 0;
  for (;;) {
    const std::uint32_t toRead = DecodeStep(state, frame, readBuffer, bytesRead, sink);
    if (toRead == 0) continue;
    if (next == stream.size()) break;
    const int input = stream[next++];
    bytesRead = input == TIMEOUT ? 0 : 1;
    if (input != TIMEOUT) readBuffer[0] = static_cast<std::uint8_t>(input);
  }
  return {sink.frames, sink.tailsAllZero, state};
}

StreamResult DecodeStream(const std::vector<int>& stream) {
  static BoardFrame frame;  // large; one is enough for the whole table
  frame = BoardFrame{};
  return DecodeStream(stream, frame);
}

struct StreamCase {
  const char* name;
  std::vector<int> stream;
  std::vector<Frame> frames;
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class DecodesStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(DecodesStreams, DeliversExactlyTheExpectedFrames) {
  const StreamCase& c = GetParam();
  EXPECT_EQ(DecodeStream(c.stream).frames, c.frames);
}

// The frame after a broken one shows that the decoder found its way back to the next start.
const StreamCase kStreamCases[] = {
    {"PlainFrame", {0x11, 0x12, 0x05, 0x41, 0x42, 0x06, 0x11, 0x13}, {{0x05, {0x41, 0x42, 0x06}}}},
    {"EscapedPayloadBytes",
     {0x11, 0x12, 0x05, 0x11, 0x14, 0x11, 0x14, 0x05, 0x11, 0x13},
     {{0x05, {0x11, 0x11, 0x05}}}},
    {"EscapeJustBeforeTheEnd", {0x11, 0x12, 0x05, 0x11, 0x14, 0x11, 0x13}, {{0x05, {0x11}}}},
    {"EmptyPayload", {0x11, 0x12, 0x08, 0x11, 0x13}, {{0x08, {}}}},
    {"EscapedTypeWithItsFiller", {0x11, 0x12, 0x11, 0x14, 0x41, 0x50, 0x11, 0x13}, {{0x11, {0x41, 0x50}}}},
    {"EscapedTypeFillerSkippedWhateverItIs", {0x11, 0x12, 0x11, 0x99, 0x41, 0x11, 0x13}, {{0x11, {0x41}}}},
    {"GarbageBeforeTheStartSkipped",
     {0x00, 0xFF, 0x13, 0x12, 0x14, 0x11, 0x12, 0x05, 0x41, 0x44, 0x11, 0x13},
     {{0x05, {0x41, 0x44}}}},
    {"TwoFramesBackToBack",
     {0x11, 0x12, 0x01, 0x30, 0x31, 0x11, 0x13, 0x11, 0x12, 0x02, 0x32, 0x30, 0x11, 0x13},
     {{0x01, {0x30, 0x31}}, {0x02, {0x32, 0x30}}}},
    {"DoubleElevenInsideTheFrameAbandonsIt", {0x11, 0x12, 0x05, 0x11, 0x11, 0x41, 0x11, 0x13}, {}},
    {"ByteThatBrokeTheFrameIsNotAStart", {0x11, 0x12, 0x05, 0x11, 0x11, 0x12, 0x07, 0x07, 0x11, 0x13}, {}},
    {"FrameAfterTheDoubleElevenArrives",
     {0x11, 0x12, 0x05, 0x11, 0x11, 0x11, 0x12, 0x07, 0x07, 0x11, 0x13},
     {{0x07, {0x07}}}},
    {"ElevenFollowedByOtherByteAbandons",
     {0x11, 0x12, 0x05, 0x41, 0x11, 0x42, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13},
     {{0x06, {0x06}}}},
    {"NewStartInsideAFrameIsLost", {0x11, 0x12, 0x05, 0x41, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13}, {}},
    {"DoubleElevenBeforeTheStartMissesTheFrame", {0x11, 0x11, 0x12, 0x05, 0x05, 0x11, 0x13}, {}},
    {"DoubleElevenBeforeTheStartThenAGoodFrame",
     {0x11, 0x11, 0x12, 0x05, 0x05, 0x11, 0x13, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13},
     {{0x06, {0x06}}}},
    {"WrongSecondStartByte", {0x11, 0x13, 0x05, 0x05, 0x11, 0x13}, {}},
    {"TimeOutBetweenStartBytes", {0x11, TIMEOUT, 0x12, 0x05, 0x05, 0x11, 0x13}, {}},
    {"TimeOutBeforeTheType", {0x11, 0x12, TIMEOUT, 0x11, 0x12, 0x05, 0x05, 0x11, 0x13}, {{0x05, {0x05}}}},
    {"TimeOutAfterAnEscapedType",
     {0x11, 0x12, 0x11, TIMEOUT, 0x11, 0x12, 0x05, 0x05, 0x11, 0x13},
     {{0x05, {0x05}}}},
    {"TimeOutInsideThePayload", {0x11, 0x12, 0x05, 0x41, TIMEOUT, 0x42, 0x11, 0x13}, {}},
    {"NextFrameAfterATimeOutInsideThePayload",
     {0x11, 0x12, 0x05, 0x41, TIMEOUT, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13},
     {{0x06, {0x06}}}},
    // After a time-out that follows an 11, the next byte is read while idle and dropped: a start
    // right behind it is therefore missed, one behind a single byte of garbage is not.
    {"TimeOutAfterAnElevenDropsTheNextByte",
     {0x11, 0x12, 0x05, 0x41, 0x11, TIMEOUT, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13},
     {}},
    {"TimeOutAfterAnElevenThenGarbageThenAFrame",
     {0x11, 0x12, 0x05, 0x41, 0x11, TIMEOUT, 0xAA, 0x11, 0x12, 0x06, 0x06, 0x11, 0x13},
     {{0x06, {0x06}}}},
    {"SilenceDeliversNothing", {TIMEOUT, TIMEOUT, TIMEOUT}, {}},
};

INSTANTIATE_TEST_SUITE_P(FrameDecoder, DecodesStreams, testing::ValuesIn(kStreamCases), linktest::CaseName());

// One step from each state, as the receive loop sees it.
struct StepCase {
  std::uint16_t state;
  int input;  // a byte, or TIMEOUT
  std::uint16_t nextState;
  std::uint32_t toRead;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "state " << c.state << " input " << c.input << " -> state " << c.nextState << " read " << c.toRead;
}

class StepsLikeTheStateTable : public testing::TestWithParam<StepCase> {};

TEST_P(StepsLikeTheStateTable, NextStateAndReadCount) {
  const StepCase& c = GetParam();
  static BoardFrame frame;
  RecordingSink sink;
  std::uint16_t state = c.state;
  const std::uint8_t byte = c.input == TIMEOUT ? 0 : static_cast<std::uint8_t>(c.input);
  const std::uint32_t toRead = DecodeStep(state, frame, &byte, c.input == TIMEOUT ? 0 : 1, sink);
  EXPECT_EQ(state, c.nextState);
  EXPECT_EQ(toRead, c.toRead);
}

// clang-format off: one line per state, as the table reads
INSTANTIATE_TEST_SUITE_P(
    FrameDecoder, StepsLikeTheStateTable,
    testing::Values(StepCase{0, 0x42, 1, 1}, StepCase{0, TIMEOUT, 1, 1}, StepCase{1, 0x11, 2, 1},
                    StepCase{1, 0x12, 0, 0}, StepCase{1, TIMEOUT, 0, 0}, StepCase{2, 0x12, 3, 1},
                    StepCase{2, 0x11, 0, 0}, StepCase{2, TIMEOUT, 0, 0}, StepCase{3, 0x11, 7, 1},
                    StepCase{3, 0x05, 4, 1}, StepCase{3, TIMEOUT, 0, 0}, StepCase{4, 0x11, 5, 1},
                    StepCase{4, 0x13, 4, 1}, StepCase{4, TIMEOUT, 0, 0}, StepCase{5, 0x13, 6, 0},
                    StepCase{5, 0x14, 4, 1}, StepCase{5, 0x12, 0, 0}, StepCase{5, 0x11, 0, 0},
                    StepCase{5, TIMEOUT, 0, 1}, StepCase{6, 0x13, 0, 0}, StepCase{6, TIMEOUT, 0, 0},
                    StepCase{7, 0x14, 4, 1}, StepCase{7, 0x00, 4, 1}, StepCase{7, TIMEOUT, 0, 0},
                    // A corrupted state number starts over like idle.
                    StepCase{8, 0x11, 1, 1}, StepCase{0xFFFF, TIMEOUT, 1, 1}));
// clang-format on

TEST(FrameDecoder, DeliversInStateFrameDoneAndKeepsTheChecksumByte) {
  struct StateSeeingSink : boardlink::FrameSink {
    explicit StateSeeingSink(const std::uint16_t& s) : state(s) {}
    void OnFrame(std::uint8_t, const std::uint8_t*, std::uint16_t length) override {
      stateAtDelivery = state;
      lengthAtDelivery = length;
    }
    const std::uint16_t& state;
    std::uint16_t stateAtDelivery = 0;
    std::uint16_t lengthAtDelivery = 0;
  };
  static BoardFrame frame;
  std::uint16_t state = static_cast<std::uint16_t>(DecoderState::PayloadEscape);
  frame.length = 3;
  StateSeeingSink sink(state);
  const std::uint8_t end = 0x13;
  DecodeStep(state, frame, &end, 1, sink);
  EXPECT_EQ(sink.stateAtDelivery, static_cast<std::uint16_t>(DecoderState::FrameDone));
  EXPECT_EQ(sink.lengthAtDelivery, 3);
}

TEST(FrameDecoder, PayloadBehindTheReceivedBytesIsZero) {
  // A long frame, a broken one that wrote further, then short ones: every short one must look
  // as if the buffer had been cleared for it.
  std::vector<int> stream = {0x11, 0x12, 0x01};
  for (int i = 0; i < 40; ++i) stream.push_back(0x41 + (i % 20));
  stream.insert(stream.end(), {0x11, 0x13, 0x11, 0x12, 0x02});
  for (int i = 0; i < 100; ++i) stream.push_back(0x61);
  stream.push_back(TIMEOUT);
  stream.insert(stream.end(), {0x11, 0x12, 0x01, 0x33, 0x11, 0x14, 0x11, 0x13, 0x11, 0x12, 0x03, 0x11, 0x13});

  const StreamResult result = DecodeStream(stream);
  ASSERT_EQ(result.frames.size(), 3u);
  EXPECT_EQ(result.frames[1], (Frame{0x01, {0x33, 0x11}}));
  EXPECT_EQ(result.frames[2], (Frame{0x03, {}}));
  EXPECT_EQ(result.tailsAllZero, (std::vector<bool>{true, true, true}));
}

// The payload buffer is followed directly by a guard region; a decoder that wrote one byte too
// many would change it.
struct GuardedFrame {
  BoardFrame frame;
  std::uint8_t guard[64];
};
static_assert(offsetof(GuardedFrame, guard) == offsetof(BoardFrame, payload) + BOARD_FRAME_MAX_PAYLOAD,
              "the guard must sit right behind the payload");

constexpr std::uint8_t GUARD_FILL = 0xA5;
constexpr int PAYLOAD_FILL = 0x5A;

struct LimitCase {
  const char* name;
  std::size_t plainBytes;  // payload bytes sent as themselves
  bool endsWithEscapedEleven;
  bool delivered;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class StopsAtThePayloadLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(StopsAtThePayloadLimit, NothingWrittenPastTheBuffer) {
  const LimitCase& c = GetParam();
  std::vector<int> stream = {0x11, 0x12, 0x06};
  stream.insert(stream.end(), c.plainBytes, PAYLOAD_FILL);
  if (c.endsWithEscapedEleven) stream.insert(stream.end(), {0x11, 0x14});
  stream.insert(stream.end(), {0x11, 0x13});
  // The decoder must find its feet again afterwards.
  stream.insert(stream.end(), {0x11, 0x12, 0x09, 0x09, 0x11, 0x13});

  static GuardedFrame guarded;
  guarded.frame = BoardFrame{};
  std::memset(guarded.guard, GUARD_FILL, sizeof guarded.guard);

  const StreamResult result = DecodeStream(stream, guarded.frame);

  for (std::uint8_t b : guarded.guard) ASSERT_EQ(b, GUARD_FILL);
  ASSERT_EQ(result.frames.size(), c.delivered ? 2u : 1u);
  if (c.delivered) {
    EXPECT_EQ(result.frames[0].payload.size(), BOARD_FRAME_MAX_PAYLOAD);
    EXPECT_EQ(result.frames[0].payload.back(), c.endsWithEscapedEleven ? 0x11 : PAYLOAD_FILL);
  }
  EXPECT_EQ(result.frames.back(), (Frame{0x09, {0x09}}));
}

INSTANTIATE_TEST_SUITE_P(
    FrameDecoder, StopsAtThePayloadLimit,
    testing::Values(LimitCase{"ExactlyFull", BOARD_FRAME_MAX_PAYLOAD, false, true},
                    LimitCase{"FullWithAnEscapedLastByte", BOARD_FRAME_MAX_PAYLOAD - 1, true, true},
                    LimitCase{"OneByteTooMany", BOARD_FRAME_MAX_PAYLOAD + 1, false, false},
                    LimitCase{"EscapedByteTooMany", BOARD_FRAME_MAX_PAYLOAD, true, false},
                    LimitCase{"FarTooLong", 3 * BOARD_FRAME_MAX_PAYLOAD, false, false}),
    linktest::CaseName());

}  // namespace
