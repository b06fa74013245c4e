/*
 * Turns a moment of simulated time into a GPS report. The clock part is filled in first and needs
 * no track; the position part then finds the leg the moment falls on and interpolates along it.
 * Nothing is kept between calls, so moments can be asked for in any order.
 */
#include "boardsim/scene/gps_track.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

namespace boardsim {
namespace {

constexpr double EARTH_RADIUS_M = 6371000.0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Distance and initial bearing between two nearby points, flat-earth approximations suffice here.
void Leg(const TrackPoint& a, const TrackPoint& b, double& metres, double& bearingDeg) {
  const double north = Radians(b.latitudeDeg - a.latitudeDeg) * EARTH_RADIUS_M;
  const double east = Radians(b.longitudeDeg - a.longitudeDeg) * EARTH_RADIUS_M * std::cos(Radians(a.latitudeDeg));
  metres = std::hypot(north, east);
  // atan2 with east first counts clockwise from north; adding 360 lifts the negative half, so due
  // west is 270, not -90.
  bearingDeg = std::fmod(Degrees(std::atan2(east, north)) + 360.0, 360.0);
}

}  // namespace

std::int64_t UnixSecondsOf(const boardkit::GpsFix& d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  // timegm reads the fields as UTC whatever the machine's time zone; nanoseconds are dropped.
  return static_cast<std::int64_t>(timegm(&tm));
}

boardkit::GpsFix GpsFixAt(const GpsTrack& track, std::int64_t unixStartSeconds, boardkit::SimMillis now) {
  boardkit::GpsFix fix;
  fix.fixCode = track.fixCode;
  fix.trackedSatellites = track.satellites;
  fix.visibleSatellites = std::min(12, track.satellites + 2);
  fix.idTag = track.idTag;

  const boardkit::SimMillis whole = now / boardkit::MILLIS_PER_SECOND;
  const std::time_t when = static_cast<std::time_t>(unixStartSeconds + whole);
  std::tm utc{};
  gmtime_r(&when, &utc);
  fix.year = utc.tm_year + 1900;
  fix.month = utc.tm_mon + 1;
  fix.day = utc.tm_mday;
  fix.hour = utc.tm_hour;
  fix.minute = utc.tm_min;
  fix.second = utc.tm_sec;
  fix.nanoseconds = static_cast<std::uint32_t>((now % boardkit::MILLIS_PER_SECOND) * 1000000);

  if (track.points.empty()) return fix;
  double t = boardkit::ToSeconds(now);
  const double end = track.points.back().atS;
  // The test on end keeps fmod from dividing by zero, which would give NaN.
  if (track.loop && end > 0) t = std::fmod(t, end);

  const TrackPoint* a = &track.points.front();
  const TrackPoint* b = a;
  // Leaves a and b around t: with points at 0, 10 and 20 s, t = 12 gives 10 and 20, a share of
  // 0.2. Past the last point both end on it.
  for (std::size_t i = 1; i < track.points.size(); ++i) {
    b = &track.points[i];
    if (t < b->atS) break;
    a = b;
  }
  // Standing still before, after or on a single point: speed and heading keep their defaults.
  if (a == b || t >= b->atS || t <= a->atS) {
    fix.latitudeDeg = a->latitudeDeg;
    fix.longitudeDeg = a->longitudeDeg;
    fix.heightM = a->heightM;
    return fix;
  }
  const double share = (t - a->atS) / (b->atS - a->atS);
  fix.latitudeDeg = a->latitudeDeg + share * (b->latitudeDeg - a->latitudeDeg);
  fix.longitudeDeg = a->longitudeDeg + share * (b->longitudeDeg - a->longitudeDeg);
  fix.heightM = a->heightM + share * (b->heightM - a->heightM);
  double metres = 0, bearing = 0;
  Leg(*a, *b, metres, bearing);
  fix.speedMps = metres / (b->atS - a->atS);
  fix.headingDeg = bearing;
  return fix;
}

}  // namespace boardsim
