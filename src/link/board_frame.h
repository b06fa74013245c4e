// The serial line's framing constants and the frame the decoder assembles.
//
// Both directions frame a message as 11 12, the type, the payload, 11 13. Inside a frame 11 is the
// escape byte: 11 14 stands for a payload byte 11, and a type of 11 is followed by one filler byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boardlink {

constexpr std::uint8_t FRAME_ESCAPE = 0x11;
constexpr std::uint8_t FRAME_START = 0x12;         // after FRAME_ESCAPE: a frame begins
constexpr std::uint8_t FRAME_END = 0x13;           // after FRAME_ESCAPE: the frame is complete
constexpr std::uint8_t FRAME_ESCAPED_BYTE = 0x14;  // after FRAME_ESCAPE: a payload byte 11

// The board never sends more; a longer payload is a broken stream and its frame is abandoned.
constexpr std::size_t BOARD_FRAME_MAX_PAYLOAD = 8192;

// One board-to-host message being assembled. The payload handed on includes the board's checksum
// byte, and `length` counts it.
//
// Every payload byte at or beyond `length` is zero, so a text in a short payload is always followed
// by zeros and a fixed-size copy out of the payload reads zeros past the received bytes. The decoder
// is the only writer and keeps that true; the payload comes last, so the test can put a guard region
// right behind it.
struct BoardFrame {
  std::uint8_t type = 0;
  std::uint16_t length = 0;
  std::uint8_t payload[BOARD_FRAME_MAX_PAYLOAD] = {};
};

}  // namespace boardlink
