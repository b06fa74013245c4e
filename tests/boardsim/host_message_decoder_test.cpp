// The board's reading of host messages: one table of byte streams and what each must yield.
#include <gtest/gtest.h>

#include <string>

#include "boardkit/wire/host_message_decoder.h"

namespace boardkit {
namespace {

// Messages as "type:data" in hex, keep-alives as "keepalive", dropped bytes as "drop:hex".
std::vector<std::string> Decode(const Bytes& stream) {
  auto hex = [](const Bytes& b) {
    std::string s;
    char two[3];
    for (std::uint8_t x : b) std::snprintf(two, sizeof two, "%02x", x), s += two;
    return s;
  };
  HostMessageDecoder decoder;
  std::vector<std::string> events;
  for (std::uint8_t b : stream) {
    const HostDecodeStatus status = decoder.Feed(b);
    // Taken after every byte and listed before the status, so a drop shows up at the byte that
    // caused it: in 00 11 the zero is reported once the 11 rules out a keep-alive.
    if (Bytes dropped = decoder.TakeDropped(); !dropped.empty()) events.push_back("drop:" + hex(dropped));
    // The type prints in decimal and the data in hex, so type 0x11 reads as 17 and 0x4D as 77.
    if (status == HostDecodeStatus::Message) events.push_back(std::to_string(decoder.Message().type) + ":" + hex(decoder.Message().data));
    if (status == HostDecodeStatus::KeepAlive) events.push_back("keepalive");
  }
  return events;
}

struct HostCase {
  const char* what;
  Bytes stream;
  std::vector<std::string> events;
};

TEST(HostMessageDecoder, DecodesEveryHostMessageAndDropsTheRest) {
  // Inside a frame, 14 after an 11 makes it data and 13 ends the frame. In 11 12 03 11 55 the 55
  // breaks this and is dropped with the rest; in 11 12 03 11 11 the last 11 is kept as a possible
  // start, so four bytes are dropped and the next frame decodes.
  const HostCase cases[] = {
      {"firmware request", {0x11, 0x12, 0x01, 0x11, 0x13}, {"1:"}},
      {"serial request", {0x11, 0x12, 0x02, 0x11, 0x13}, {"2:"}},
      {"band spectrum mode", {0x11, 0x12, 0x03, 0x06, 0x11, 0x13}, {"3:06"}},
      {"channel 6", {0x11, 0x12, 0x04, 0x06, 0x11, 0x13}, {"4:06"}},
      {"escaped data byte 11", {0x11, 0x12, 0x04, 0x11, 0x14, 0x11, 0x13}, {"4:11"}},
      {"handshake done", {0x11, 0x12, 0x08, 0x01, 0x11, 0x13}, {"8:01"}},
      {"type 11 with its filler", {0x11, 0x12, 0x11, 0x14, 0x05, 0x11, 0x13}, {"17:05"}},
      {"keep-alive", {0x00, 0x00}, {"keepalive"}},
      {"keep-alive between messages", {0x11, 0x12, 0x01, 0x11, 0x13, 0x00, 0x00, 0x11, 0x12, 0x02, 0x11, 0x13},
       {"1:", "keepalive", "2:"}},
      {"garbage before a frame", {0x41, 0x42, 0x11, 0x12, 0x03, 0x00, 0x11, 0x13}, {"drop:41", "drop:42", "3:00"}},
      {"lone zero then a frame", {0x00, 0x11, 0x12, 0x01, 0x11, 0x13}, {"drop:00", "1:"}},
      {"broken frame, the next one survives",
       {0x11, 0x12, 0x03, 0x11, 0x55, 0x11, 0x12, 0x04, 0x01, 0x11, 0x13}, {"drop:1112031155", "4:01"}},
      {"broken frame whose breaking byte starts the next",
       {0x11, 0x12, 0x03, 0x11, 0x11, 0x12, 0x04, 0x02, 0x11, 0x13}, {"drop:11120311", "4:02"}},
      {"wrong second start byte", {0x11, 0x13, 0x11, 0x12, 0x01, 0x11, 0x13}, {"drop:1113", "1:"}},
      {"unknown type kept as a message", {0x11, 0x12, 0x4D, 0x11, 0x13}, {"77:"}},
  };
  for (const HostCase& c : cases) EXPECT_EQ(Decode(c.stream), c.events) << c.what;
}

TEST(HostMessageDecoder, OverlongFrameIsDroppedAndDecodingGoesOn) {
  Bytes stream = {0x11, 0x12, 0x03};
  // One byte over the limit; 22 needs no escape, so the length alone makes this frame bad.
  stream.insert(stream.end(), HOST_MESSAGE_MAX_DATA + 1, 0x22);
  // The overlong frame's own end, 11 13, comes first, then a good firmware request that must still
  // decode.
  stream.insert(stream.end(), {0x11, 0x13, 0x11, 0x12, 0x01, 0x11, 0x13});
  const std::vector<std::string> events = Decode(stream);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "1:");
  // Searching at position 0 makes rfind a prefix test. The last event is left out, and the test
  // fixes neither the number of drops nor how the bytes are split among them.
  for (std::size_t i = 0; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].rfind("drop:", 0), 0u) << events[i];
}

}  // namespace
}  // namespace boardkit
