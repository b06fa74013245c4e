/*
 * Checks EncodeHostFrame against exact bytes, at the size limit, and by feeding its output to
 * DecodeStep. The byte table goes through Encoded, which turns a refusal into an empty vector,
 * while the limit tests call the encoder directly to see its return value and length. The round
 * trip needs no expected bytes: it compares the type and payload the decoder delivers with what
 * went in.
 */
#include "link/host_frame_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/case_name.h"
#include "link/frame_decoder.h"

namespace {

using boardlink::EncodeHostFrame;
using boardlink::HOST_FRAME_MAX_BYTES;
using boardlink::HostFrame;

using Bytes = std::vector<std::uint8_t>;

// An empty result can only mean a refusal, since even a frame without data has 5 bytes.
Bytes Encoded(std::uint8_t type, const Bytes& data) {
  HostFrame out;
  if (!EncodeHostFrame(type, data.data(), data.size(), out)) return {};
  return Bytes(out.bytes.begin(), out.bytes.begin() + static_cast<std::ptrdiff_t>(out.length));
}

struct EncodeCase {
  const char* name;
  std::uint8_t type;
  Bytes data;
  Bytes encoded;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodesHostFrames : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodesHostFrames, Bytes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(Encoded(c.type, c.data), c.encoded);
}

// Only 11 gets a 14 behind it, as type or as data; 12, 13 and 14 count as framing only right after
// an 11, so they go out bare.
INSTANTIATE_TEST_SUITE_P(
    HostFrameEncoder, EncodesHostFrames,
    testing::Values(EncodeCase{"BoardMode", 0x03, {0x04}, {0x11, 0x12, 0x03, 0x04, 0x11, 0x13}},
                    EncodeCase{"EscapedData", 0x04, {0x11}, {0x11, 0x12, 0x04, 0x11, 0x14, 0x11, 0x13}},
                    EncodeCase{"EscapedType", 0x11, {}, {0x11, 0x12, 0x11, 0x14, 0x11, 0x13}},
                    EncodeCase{"NoData", 0x01, {}, {0x11, 0x12, 0x01, 0x11, 0x13}},
                    EncodeCase{"FramingBytesInDataStayAsTheyAre",
                               0x08,
                               {0x12, 0x13, 0x14, 0x00},
                               {0x11, 0x12, 0x08, 0x12, 0x13, 0x14, 0x00, 0x11, 0x13}}),
    linktest::CaseName());

// Start, type and end take 5 bytes; every data byte one, or two when it is 11.
struct FitCase {
  const char* name;
  std::uint8_t type;
  std::size_t dataBytes;
  std::uint8_t dataValue;
  bool fits;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class KnowsWhatFits : public testing::TestWithParam<FitCase> {};

TEST_P(KnowsWhatFits, ReportsAMessageTooLong) {
  const FitCase& c = GetParam();
  const Bytes data(c.dataBytes, c.dataValue);
  HostFrame out;
  // Matches neither expected length, so a refusal that left the old value standing would fail.
  out.length = 99;
  EXPECT_EQ(EncodeHostFrame(c.type, data.data(), data.size(), out), c.fits);
  EXPECT_EQ(out.length, c.fits ? HOST_FRAME_MAX_BYTES : 0u);
}

// An escaped type costs a sixth byte, so 122 plain bytes reach 128 and 123 do not fit. 62 escaped
// bytes need 5 + 124 = 129: the message is refused whole, not cut between 11 and 14.
INSTANTIATE_TEST_SUITE_P(HostFrameEncoder, KnowsWhatFits,
                         testing::Values(FitCase{"PlainFull", 0x03, 123, 0x20, true},
                                         FitCase{"PlainOneOver", 0x03, 124, 0x20, false},
                                         // 61 escaped bytes make 127, so one plain byte more fills it.
                                         FitCase{"EscapedTypeFull", 0x11, 122, 0x20, true},
                                         FitCase{"EscapedTypeOneOver", 0x11, 123, 0x20, false},
                                         FitCase{"EscapeWouldSplitAtTheEnd", 0x03, 62, 0x11, false}),
                         linktest::CaseName());

TEST(HostFrameEncoder, EscapedDataThatJustFits) {
  Bytes data(61, 0x11);
  data.push_back(0x20);
  HostFrame out;
  ASSERT_TRUE(EncodeHostFrame(0x04, data.data(), data.size(), out));
  EXPECT_EQ(out.length, HOST_FRAME_MAX_BYTES);
  // The plain byte sits at index 125, right before the closing 11 13.
  EXPECT_EQ(out.bytes[HOST_FRAME_MAX_BYTES - 3], 0x20);
}

// The board frames its replies the same way, so the host's decoder must read back what the host
// encoder wrote, whatever the bytes.
TEST(HostFrameEncoder, DecoderReadsBackWhatItWrote) {
  struct Collect : boardlink::FrameSink {
    void OnFrame(std::uint8_t t, const std::uint8_t* p, std::uint16_t n) override {
      type = t;
      payload.assign(p, p + n);
      ++count;
    }
    std::uint8_t type = 0;
    Bytes payload;
    int count = 0;
  };
  // The FF payload spells out a start, an end and an escape; unless each 11 in it is escaped, the
  // decoder would end or abandon the frame early.
  const std::vector<std::pair<std::uint8_t, Bytes>> messages = {
      {0x11, {0x11, 0x11, 0x11}}, {0x00, {}}, {0xFF, {0x11, 0x12, 0x11, 0x13, 0x11, 0x14}}, {0x04, {0x0E}}};
  static boardlink::BoardFrame frame;
  for (const auto& [type, data] : messages) {
    const Bytes wire = Encoded(type, data);
    ASSERT_FALSE(wire.empty());
    Collect sink;
    std::uint16_t state = 0;
    std::size_t next = 0;
    std::uint32_t count = 0;
    std::uint8_t byte = 0;
    while (next <= wire.size() && sink.count == 0) {
      // Zero means the step wanted no new byte, so the next one runs on the same byte; the first
      // step, from idle, has none yet.
      if (DecodeStep(state, frame, &byte, count, sink) == 0) continue;
      if (next == wire.size()) break;
      byte = wire[next++];
      count = 1;
    }
    ASSERT_EQ(sink.count, 1);
    EXPECT_EQ(sink.type, type);
    EXPECT_EQ(sink.payload, data);
  }
}

}  // namespace
