// The record types a capture log holds: the board's message types, which the log keeps as they
// came, and the time stamp that the analyzer puts in front of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/board_message_types.h"

namespace logreader {

// Board-to-host message types that carry something a reader of the log can use.
inline constexpr uint8_t MSG_FIRMWARE_VERSION = boardlink::BOARD_FIRMWARE_VERSION;
inline constexpr uint8_t MSG_SERIAL_NUMBER = boardlink::BOARD_SERIAL_NUMBER;
inline constexpr uint8_t MSG_COMMAND_REQUEST = boardlink::BOARD_MODE_ACK;
inline constexpr uint8_t MSG_CHANNEL_REPORT = boardlink::BOARD_CHANNEL;
inline constexpr uint8_t MSG_CHANNEL_SWEEP = boardlink::BOARD_CHANNEL_SWEEP;
inline constexpr uint8_t MSG_CAPTURE = boardlink::BOARD_CAPTURE;
inline constexpr uint8_t MSG_GPS_RECORD = boardlink::BOARD_GPS;
inline constexpr uint8_t MSG_BEACON_CAPTURE = boardlink::BOARD_BEACON;
inline constexpr uint8_t MSG_SCAN_BEACON_CAPTURE = boardlink::BOARD_BEACON_ALT;
inline constexpr uint8_t MSG_HOP_CHANNEL_REPORT = boardlink::BOARD_CHANNEL_ALT;
inline constexpr uint8_t MSG_LOW_BATTERY = boardlink::BOARD_LOW_BATTERY;
inline constexpr uint8_t MSG_BAND_SWEEP = boardlink::BOARD_BAND_SWEEP;
inline constexpr uint8_t MSG_SCAN_CAPTURE = boardlink::BOARD_CAPTURE_ALT;
inline constexpr uint8_t MSG_RATE_COUNTERS = boardlink::BOARD_RATE_COUNTERS;

// The largest payload the board's framing delivers; a longer record is a damaged length field.
inline constexpr size_t MAX_MESSAGE_PAYLOAD = 8192;
// Board messages end with the checksum byte, which the log keeps.
inline constexpr size_t CHECKSUM_BYTES = 1;

// A short stable name for each type ("capture", "gps", "time-stamp"); "type-N" for the others.
// The returned view points at static text or at `scratch`.
std::string_view RecordTypeName(uint8_t type, char (&scratch)[16]);

constexpr bool IsCaptureType(uint8_t type) {
  return type == MSG_CAPTURE || type == MSG_BEACON_CAPTURE || type == MSG_SCAN_BEACON_CAPTURE ||
         type == MSG_SCAN_CAPTURE;
}
constexpr bool IsChannelReportType(uint8_t type) {
  return type == MSG_CHANNEL_REPORT || type == MSG_HOP_CHANNEL_REPORT;
}
constexpr bool IsRateCounterType(uint8_t type) {
  return type == MSG_RATE_COUNTERS || type == MSG_LOW_BATTERY;
}

}  // namespace logreader
