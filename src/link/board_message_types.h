// The type bytes of the board's serial protocol, in both directions: the one list the analyzer,
// the capture log's reader and the virtual board all read their numbers from.
#pragma once

#include <cstdint>

namespace boardlink {

// Board-to-host message types.
inline constexpr std::uint8_t BOARD_FIRMWARE_VERSION = 1;
inline constexpr std::uint8_t BOARD_SERIAL_NUMBER = 2;
inline constexpr std::uint8_t BOARD_MODE_ACK = 3;  // "send me a command now"
inline constexpr std::uint8_t BOARD_CHANNEL = 4;
inline constexpr std::uint8_t BOARD_CHANNEL_SWEEP = 5;
inline constexpr std::uint8_t BOARD_CAPTURE = 6;
inline constexpr std::uint8_t BOARD_GPS = 7;
inline constexpr std::uint8_t BOARD_BEACON = 9;
inline constexpr std::uint8_t BOARD_BEACON_ALT = 10;   // a beacon heard while hopping
inline constexpr std::uint8_t BOARD_CHANNEL_ALT = 11;  // a channel report sent while hopping
inline constexpr std::uint8_t BOARD_LOW_BATTERY = 13;
inline constexpr std::uint8_t BOARD_BAND_SWEEP = 14;
inline constexpr std::uint8_t BOARD_CAPTURE_ALT = 18;  // a frame heard while hopping
inline constexpr std::uint8_t BOARD_RATE_COUNTERS = 19;

// Host-to-board message types.
inline constexpr std::uint8_t HOST_FIRMWARE_VERSION = 1;
inline constexpr std::uint8_t HOST_SERIAL_NUMBER = 2;
inline constexpr std::uint8_t HOST_SET_MODE = 3;
inline constexpr std::uint8_t HOST_SET_CHANNEL = 4;
inline constexpr std::uint8_t HOST_HANDSHAKE_DONE = 8;

}  // namespace boardlink
