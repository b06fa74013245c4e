// The analyzer's time stamps: the device's local date and time to the second, and the marker
// number the user had set. The device keeps no time zone, so readers treat the time as UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/byte_reader.h"

namespace logreader {

struct LogTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  uint8_t marker = 0;  // low 8 bits of the marker number

  // Seconds since 1970-01-01 00:00:00, reading the time as UTC.
  int64_t EpochSeconds() const;
  // "2004-12-31 23:59:59".
  std::string Text() const;
  // "2004-12-31T23:59:59Z".
  std::string IsoText() const;
};

// Decodes a time-stamp payload; empty unless it holds 7 bytes of a real date and time.
std::optional<LogTime> DecodeTimeStamp(const model::ByteReader& payload);

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day);

}  // namespace logreader
