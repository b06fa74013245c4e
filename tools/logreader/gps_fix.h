// A GPS report from the log (board message type 7): the receiver's 152-byte big-endian record,
// decoded the way the analyzer decodes it, plus the height that maps and track files want.
#pragma once

#include <cstdint>
#include <optional>

#include "model/byte_reader.h"

namespace logreader {

struct GpsFix {
  uint8_t statusCode = 0;  // 0..7; 6 and 7 are 2D and 3D fixes
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  double heightM = 0.0;    // above the ellipsoid

  // Only a 2D or 3D fix gives a position worth putting on a map.
  bool HasPosition() const;
};

// Empty when the body is shorter than a whole record.
std::optional<GpsFix> DecodeGpsFix(const model::ByteReader& body);

// "acquiring", "2D fix", ...
const char* GpsStatusName(uint8_t statusCode);

}  // namespace logreader
