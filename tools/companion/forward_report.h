// What one record from the analyzer says: the GPS report it carries, decoded the way the analyzer
// decodes it, and the forward text naming the board and the strongest access point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "companion/record_decoder.h"

namespace companion {

// The GPS message payload in a record: the 152-byte report and the board's checksum byte.
inline constexpr std::size_t GPS_PAYLOAD_SIZE = 153;

// The forward text "X,serial,rssi,mac,ssid" taken apart; the MAC without its padding.
struct ForwardText {
  std::string serial;
  int rssi = 0;
  std::string mac;
  std::string ssid;  // the rest of the line, commas and all
};

struct ForwardReport {
  std::string date;           // "06/15/2026"
  std::string time;           // "09:30:00"
  std::string latitudeText;   // "40.7128 N"
  std::string longitudeText;  // "74.0060 W"
  double latitude = 0.0;      // degrees, north positive
  double longitude = 0.0;     // degrees, east positive
  std::uint8_t status = 0;    // the GPS receiver's status code, 0 to 7
  std::string text;           // the forward text as sent, 8-bit
  std::optional<ForwardText> fields;  // when the text has the forward text's shape
};

struct RecordReading {
  std::optional<ForwardReport> report;
  std::string problem;  // why there is no report
};

// A GPS record (type 7) whose payload's checksum holds gives a report; any other record gives
// the reason it was not understood.
RecordReading ReadForwardRecord(const LinkRecord& record);

std::optional<ForwardText> ParseForwardText(std::string_view text);

}  // namespace companion
