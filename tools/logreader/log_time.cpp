/*
 * Turns the bytes of a time stamp into calendar fields, and those into text or epoch seconds;
 * DecodeTimeStamp alone checks ranges, while the LogTime methods use the fields as they stand.
 */
#include "logreader/log_time.h"

#include <cstdio>

#include "record/time_stamp.h"

namespace logreader {

namespace {

constexpr int SECONDS_PER_DAY = 86400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  // Counting years from March puts the leap day last, so each era of 400 years is regular.
  const int64_t y = month <= 2 ? year - 1 : year;
  // Integer division truncates toward zero, so negative years are shifted first: year -1 gives
  // -400 / 400 = era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
  // The first term is the days before the month, counted from March: April gives 155 / 5 = 31, May
  // 308 / 5 = 61.
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  constexpr int64_t DAYS_FROM_ERA_0_TO_1970 = 719468;
  return era * 146097 + dayOfEra - DAYS_FROM_ERA_0_TO_1970;
}

int64_t LogTime::EpochSeconds() const {
  // A second of 60 gives the same count as second 0 of the next minute.
  return DaysFromCivil(year, month, day) * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second;
}

std::string LogTime::Text() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::string LogTime::IsoText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
  return text;
}

std::optional<LogTime> DecodeTimeStamp(const model::ByteReader& payload) {
  if (payload.Size() != record::TIME_STAMP_BYTES) return std::nullopt;
  LogTime t;
  t.month = payload.U8(0);
  t.day = payload.U8(1);
  t.year = record::TIME_STAMP_YEAR_BASE + payload.U8(2);
  t.hour = payload.U8(3);
  t.minute = payload.U8(4);
  t.second = payload.U8(5);
  t.marker = payload.U8(6);
  // The month tests must stay first: DaysInMonth indexes its 12 entries with month - 1, so a month
  // of 0 or 13 would read outside them.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
  // 60 lets a leap second through, as a device clock may show one.
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
  return t;
}

}  // namespace logreader
