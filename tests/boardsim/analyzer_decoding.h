// Reads what the virtual board writes the way the analyzer does: through the analyzer's own frame
// decoder, fed one byte per step as its receive loop feeds it, then the dispatcher's checksum test.
#pragma once

#include <cstdint>
#include <vector>

#include "link/frame_decoder.h"

namespace boardsim_test {

struct DecodedFrame {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;  // without the checksum byte
  bool checksumOk = false;
};

class RecordingSink : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
    DecodedFrame f;
    f.type = type;
    std::uint8_t x = type;
    for (std::uint16_t i = 0; i < length; ++i) x ^= payload[i];
    f.checksumOk = x == 0 && length > 0;
    if (length > 0) f.payload.assign(payload, payload + length - 1);
    frames.push_back(std::move(f));
  }
  std::vector<DecodedFrame> frames;
};

// Feeds the whole stream, then one timed-out read, as the receive loop would.
inline std::vector<DecodedFrame> DecodeWithAnalyzer(const std::vector<std::uint8_t>& stream) {
  RecordingSink sink;
  static boardlink::BoardFrame frame;  // 8 KB; one per process is plenty for tests
  frame = boardlink::BoardFrame{};
  std::uint16_t state = 0;
  std::uint8_t byte = 0;
  std::uint32_t got = 0;
  std::size_t next = 0;
  for (;;) {
    const std::uint32_t toRead = boardlink::DecodeStep(state, frame, &byte, got, sink);
    if (toRead == 0) continue;
    if (next == stream.size()) {
      boardlink::DecodeStep(state, frame, &byte, 0, sink);
      break;
    }
    byte = stream[next++];
    got = 1;
  }
  return sink.frames;
}

}  // namespace boardsim_test
