#include "boardkit/wire/board_frame_encoder.h"

namespace boardkit {
namespace {

void AppendEscaped(std::uint8_t byte, Bytes& out) {
  out.push_back(byte);
  if (byte == LINE_ESCAPE) out.push_back(LINE_ESCAPED_BYTE);
}

}  // namespace

std::uint8_t BoardChecksum(std::uint8_t type, const Bytes& payload) {
  std::uint8_t x = type;
  for (std::uint8_t b : payload) x ^= b;
  return x;
}

void EncodeBoardFrame(std::uint8_t type, const Bytes& payload, Bytes& out, bool corruptChecksum) {
  out.reserve(out.size() + payload.size() + payload.size() / 16 + 8);
  out.push_back(LINE_ESCAPE);
  out.push_back(LINE_START);
  AppendEscaped(type, out);  // a type 11 gets the filler 14, which the host skips
  for (std::uint8_t b : payload) AppendEscaped(b, out);
  std::uint8_t checksum = BoardChecksum(type, payload);
  // Any non-zero XOR breaks the sum; it is escaped like any other byte, so the framing stays intact.
  if (corruptChecksum) checksum ^= 0x5A;
  AppendEscaped(checksum, out);
  out.push_back(LINE_ESCAPE);
  out.push_back(LINE_END);
}

}  // namespace boardkit
