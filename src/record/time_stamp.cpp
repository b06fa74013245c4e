/*
 * Narrows clock fields and the marker number to one byte each.
 */
#include "record/time_stamp.h"

namespace record {

void MakeTimeStamp(const sys::SystemTime& now, int16_t markerNumber, uint8_t (&out)[TIME_STAMP_BYTES]) {
  out[0] = static_cast<uint8_t>(now.month);
  out[1] = static_cast<uint8_t>(now.day);
  // A byte spans the years 2000 to 2255; 2024 becomes 24.
  out[2] = static_cast<uint8_t>(now.year - TIME_STAMP_YEAR_BASE);
  out[3] = static_cast<uint8_t>(now.hour);
  out[4] = static_cast<uint8_t>(now.minute);
  out[5] = static_cast<uint8_t>(now.second);
  // Marker 300 is stored as 44, the same as marker 44.
  out[6] = static_cast<uint8_t>(markerNumber & 0xFF);
}

}  // namespace record
