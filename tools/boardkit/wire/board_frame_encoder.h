// Frames a board-to-host message for the serial line.
//
// 11 12, the type (a type 11 is followed by a filler byte 14), the payload with every 11 sent as
// 11 14, then the checksum byte, escaped the same way, and 11 13. The checksum makes the XOR of
// the type, the payload and itself zero, which is what the host tests before it reads anything.
#pragma once

#include <cstdint>

#include "boardkit/wire/byte_writer.h"

namespace boardkit {

constexpr std::uint8_t LINE_ESCAPE = 0x11;
constexpr std::uint8_t LINE_START = 0x12;
constexpr std::uint8_t LINE_END = 0x13;
constexpr std::uint8_t LINE_ESCAPED_BYTE = 0x14;

// The byte that makes XOR(type, payload..., checksum) zero.
std::uint8_t BoardChecksum(std::uint8_t type, const Bytes& payload);

// Appends the framed message to `out`. With `corruptChecksum` the checksum byte is deliberately
// wrong, as a noisy line delivers now and then, so the host's check has something to catch.
void EncodeBoardFrame(std::uint8_t type, const Bytes& payload, Bytes& out, bool corruptChecksum = false);

}  // namespace boardkit
