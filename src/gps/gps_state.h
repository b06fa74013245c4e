// The latest position report of the GPS receiver, as the board relays it (board message type 7),
// and the values decoded from it.
//
// The report is the receiver's 152-byte 12-channel position/status message; its numbers are
// big-endian. A unit has GPS from its first report on: until then `present` is false and nobody
// reads the other decoded fields.
//
// Decode runs on the receive thread, the readers on the user-interface thread, without a lock: each
// field is read whole, and a repaint that overlaps a decode may mix two successive reports, which
// the next repaint puts right.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/sys/mutex.h"

namespace gps {

inline constexpr size_t GPS_RECORD_SIZE = 152;

// Record offsets.
inline constexpr size_t GPS_MONTH = 4;
inline constexpr size_t GPS_DAY = 5;
inline constexpr size_t GPS_YEAR = 6;  // u16
inline constexpr size_t GPS_HOUR = 8;
inline constexpr size_t GPS_MINUTE = 9;
inline constexpr size_t GPS_SECOND = 10;
inline constexpr size_t GPS_LATITUDE = 31;   // i32, milliarcseconds, north positive
inline constexpr size_t GPS_LONGITUDE = 35;  // i32, milliarcseconds, east positive
inline constexpr size_t GPS_STATUS = 129;    // bits 7..5: the status code
inline constexpr int GPS_STATUS_SHIFT = 5;

// Status codes.
inline constexpr uint8_t GPS_BAD_GEOMETRY = 2;
inline constexpr uint8_t GPS_ACQUIRING = 3;
inline constexpr uint8_t GPS_POSITION_HOLD = 4;
inline constexpr uint8_t GPS_PROPAGATE = 5;
inline constexpr uint8_t GPS_FIX_2D = 6;
inline constexpr uint8_t GPS_FIX_3D = 7;

// Degrees per milliarcsecond, the exact double the instrument multiplies by.
inline constexpr double DEGREES_PER_MILLIARCSECOND = 2.7777777777777776e-07;

class GpsState {
 public:
  GpsState() = default;
  GpsState(const GpsState&) = delete;
  GpsState& operator=(const GpsState&) = delete;

  // Copies and decodes one report. A payload shorter than a whole report is not decoded: half a
  // record would put a position of zeros on every screen. Returns whether it was decoded.
  bool Decode(const uint8_t* payload, size_t length);

  // The latest report (all zero before the first).
  void CopyRecord(uint8_t (&out)[GPS_RECORD_SIZE]) const;

  std::atomic<bool> present{false};
  std::atomic<uint8_t> statusCode{0};
  std::atomic<int16_t> month{0};
  std::atomic<int16_t> day{0};
  std::atomic<int16_t> year{0};
  std::atomic<int16_t> hour{0};
  std::atomic<int16_t> minute{0};
  std::atomic<int16_t> second{0};
  std::atomic<double> latitude{0.0};   // degrees
  std::atomic<double> longitude{0.0};  // degrees

 private:
  mutable sys::Mutex recordLock_;
  uint8_t record_[GPS_RECORD_SIZE] = {};
};

// The process-wide GPS state, created with the receiver state; null means no GPS receiver.
extern GpsState* g_pGps;

}  // namespace gps
