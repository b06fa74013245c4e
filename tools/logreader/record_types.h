// The record types a capture log holds: the board's message types, which the log keeps as they
// came, and the time stamp that the analyzer puts in front of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logreader {

// Board-to-host message types that carry something a reader of the log can use.
inline constexpr uint8_t MSG_FIRMWARE_VERSION = 1;
inline constexpr uint8_t MSG_SERIAL_NUMBER = 2;
inline constexpr uint8_t MSG_COMMAND_REQUEST = 3;
inline constexpr uint8_t MSG_CHANNEL_REPORT = 4;
inline constexpr uint8_t MSG_CHANNEL_SWEEP = 5;
inline constexpr uint8_t MSG_CAPTURE = 6;
inline constexpr uint8_t MSG_GPS_RECORD = 7;
inline constexpr uint8_t MSG_BEACON_CAPTURE = 9;
inline constexpr uint8_t MSG_SCAN_BEACON_CAPTURE = 10;
inline constexpr uint8_t MSG_HOP_CHANNEL_REPORT = 11;
inline constexpr uint8_t MSG_LOW_BATTERY = 13;
inline constexpr uint8_t MSG_BAND_SWEEP = 14;
inline constexpr uint8_t MSG_SCAN_CAPTURE = 18;
inline constexpr uint8_t MSG_RATE_COUNTERS = 19;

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
