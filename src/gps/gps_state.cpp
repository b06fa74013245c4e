/*
 * Turns a raw receiver report into atomic fields and keeps the raw bytes beside them. Decode
 * rejects null or short input before changing anything. The record lock covers just the raw bytes,
 * so CopyRecord gets one whole report, while the decoded fields change one by one.
 */
#include "gps/gps_state.h"

#include <cstring>
#include <mutex>

namespace gps {

GpsState* g_pGps = nullptr;

namespace {

uint16_t U16Be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

int32_t I32Be(const uint8_t* p) {
  // Each byte is widened to unsigned first, since a top byte of 0x80 or more would shift into an
  // int's sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]));
}

}  // namespace

bool GpsState::Decode(const uint8_t* payload, size_t length) {
  if (payload == nullptr || length < GPS_RECORD_SIZE) return false;
  // Every read below stays inside the GPS_RECORD_SIZE bytes just checked.
  uint8_t record[GPS_RECORD_SIZE];
  std::memcpy(record, payload, GPS_RECORD_SIZE);
  {
    std::lock_guard guard(recordLock_);
    std::memcpy(record_, record, GPS_RECORD_SIZE);
  }
  present = true;
  // The top three bits hold the code: 0xE5 >> 5 gives 7, GPS_FIX_3D.
  statusCode = static_cast<uint8_t>(record[GPS_STATUS] >> GPS_STATUS_SHIFT);
  latitude = static_cast<double>(I32Be(record + GPS_LATITUDE)) * DEGREES_PER_MILLIARCSECOND;
  longitude = static_cast<double>(I32Be(record + GPS_LONGITUDE)) * DEGREES_PER_MILLIARCSECOND;
  month = record[GPS_MONTH];
  day = record[GPS_DAY];
  year = static_cast<int16_t>(U16Be(record + GPS_YEAR));
  hour = record[GPS_HOUR];
  minute = record[GPS_MINUTE];
  second = record[GPS_SECOND];
  return true;
}

void GpsState::CopyRecord(uint8_t (&out)[GPS_RECORD_SIZE]) const {
  std::lock_guard guard(recordLock_);
  std::memcpy(out, record_, GPS_RECORD_SIZE);
}

}  // namespace gps
