// The texts through which screens and snapshot files show GPS data.
#pragma once

#include <string>

#include "gps/gps_state.h"

namespace gps {

std::string FormatGpsDate(const GpsState& gps);       // "07/04/2004"
std::string FormatGpsTime(const GpsState& gps);       // "09:05:03"
std::string FormatGpsLatitude(const GpsState& gps);   // "40.5000 N"; zero and below read S
std::string FormatGpsLongitude(const GpsState& gps);  // "74.0000 W"; zero and below read W

// True for the two fix codes that give the GPS status line its own colours.
constexpr bool IsFix(uint8_t statusCode) { return statusCode == GPS_FIX_2D || statusCode == GPS_FIX_3D; }

}  // namespace gps
