// The payload of the capture log's time-stamp record: local date and time of dispatch and the
// marker number, so that a reader can line frames up with what the user marked.
#pragma once

#include <cstdint>

#include "platform/sys/clock.h"

namespace record {

inline constexpr uint16_t TIME_STAMP_BYTES = 7;
inline constexpr int TIME_STAMP_YEAR_BASE = 2000;

// month, day, year - 2000, hour, minute, second, low 8 bits of the marker number.
void MakeTimeStamp(const sys::SystemTime& now, int16_t markerNumber, uint8_t (&out)[TIME_STAMP_BYTES]);

}  // namespace record
