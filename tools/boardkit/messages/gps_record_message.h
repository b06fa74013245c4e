// The GPS record (type 7): the GPS receiver's 152-byte position/status/data report, relayed as it
// comes, big-endian like the receiver itself.
//
// Offsets: "@@Ha" at 0; month 4, day 5, year 6..7, hour 8, minute 9, second 10, nanoseconds
// 11..14; latitude and longitude in milliarcseconds at 15/19 and again at 31/35 (the host reads
// the second pair); heights in centimetres at 23, 27, 39, 43; speeds in cm/s at 47 and 49;
// heading in tenths of a degree at 51; visible and tracked satellites at 55 and 56; twelve 6-byte
// channel blocks from 57; receiver status at 129 (fix code in bits 7..5) and 130 (antenna in bits
// 2..1); the ID tag at 145..150; at 151 the XOR of bytes 2..150, as the receiver sends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "boardkit/messages/board_message.h"

namespace boardkit {

constexpr std::size_t GPS_RECORD_BYTES = 152;
constexpr std::size_t GPS_LATITUDE_OFFSET = 31;
constexpr std::size_t GPS_LONGITUDE_OFFSET = 35;
constexpr std::size_t GPS_STATUS_OFFSET = 129;
constexpr std::size_t GPS_CHECKSUM_OFFSET = 151;
constexpr double MILLIARCSECONDS_PER_DEGREE = 3600000.0;

// Fix codes of the receiver status (bits 7..5 of byte 129).
enum class GpsFixCode : std::uint8_t {
  BadGeometry = 2,
  Acquiring = 3,
  PositionHold = 4,
  Propagate = 5,
  Fix2d = 6,
  Fix3d = 7,
};

struct GpsFix {
  int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::uint32_t nanoseconds = 0;
  double latitudeDeg = 0.0;   // north positive
  double longitudeDeg = 0.0;  // east positive
  double heightM = 0.0;
  double speedMps = 0.0;
  double headingDeg = 0.0;    // clockwise from north
  int visibleSatellites = 0;
  int trackedSatellites = 0;
  GpsFixCode fixCode = GpsFixCode::Fix3d;
  std::string idTag = "VB0001";
};

Bytes BuildGpsRecord(const GpsFix& fix);
BoardMessage BuildGpsRecordMessage(const GpsFix& fix);

}  // namespace boardkit
