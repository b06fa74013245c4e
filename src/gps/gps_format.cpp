#include "gps/gps_format.h"

#include <cmath>
#include <cstdio>

namespace gps {
namespace {

// Large enough for any value the fields can hold: a year of 65535 or a latitude of the widest
// 32-bit milliarcsecond count.
constexpr size_t TEXT_CAPACITY = 32;

std::string FormatThree(const char* format, int a, int b, int c) {
  char text[TEXT_CAPACITY];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string FormatDegrees(double degrees, char positive, char negative) {
  char text[TEXT_CAPACITY];
  std::snprintf(text, sizeof text, "%.4f %c", std::fabs(degrees), degrees > 0 ? positive : negative);
  return text;
}

}  // namespace

std::string FormatGpsDate(const GpsState& gps) {
  return FormatThree("%02d/%02d/%04d", gps.month, gps.day, gps.year);
}

std::string FormatGpsTime(const GpsState& gps) {
  return FormatThree("%02d:%02d:%02d", gps.hour, gps.minute, gps.second);
}

std::string FormatGpsLatitude(const GpsState& gps) { return FormatDegrees(gps.latitude, 'N', 'S'); }

std::string FormatGpsLongitude(const GpsState& gps) { return FormatDegrees(gps.longitude, 'E', 'W'); }

}  // namespace gps
