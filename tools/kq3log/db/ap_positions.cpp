#include "kq3log/db/ap_positions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace kq3db {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double METRES_PER_DEGREE = 111320.0;
// Fits run side by side on this many threads at most; each gives the same answer on any.
constexpr size_t FIT_THREADS = 4;

// The observations with a position of the access points, one address after the other: those
// heard with the receiver on the access point's own channel, since off it a frame comes in weaker
// by how far off it listened, which no path-loss model knows.
constexpr char SIGHTINGS[] =
    "SELECT o.address, a.ssid, a.channel, a.protection, o.latitude, o.longitude, o.level"
    " FROM observations o JOIN walks w ON w.id = o.walk_id JOIN access_points a ON a.address = o.address"
    " WHERE o.latitude IS NOT NULL AND o.tuned = a.channel";

double AsReal(const Value& v) {
  if (const auto* r = std::get_if<double>(&v)) return *r;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return NAN;
}

// Metres east and north around a place, and back: flat over the few kilometres one access point
// is heard across.
struct LocalFrame {
  double latitude = 0, longitude = 0, metresPerDegreeLongitude = METRES_PER_DEGREE;
  void Set(double lat, double lon) {
    latitude = lat;
    longitude = lon;
    metresPerDegreeLongitude = METRES_PER_DEGREE * std::cos(lat * PI / 180);
  }
  double East(double lon) const { return (lon - longitude) * metresPerDegreeLongitude; }
  double North(double lat) const { return (lat - latitude) * METRES_PER_DEGREE; }
  double Latitude(double north) const { return latitude + north / METRES_PER_DEGREE; }
  double Longitude(double east) const { return longitude + east / metresPerDegreeLongitude; }
};

}  // namespace

sys::Result<std::vector<LocatedAccessPoint>> LocateAccessPoints(SurveyDb& db, const SurveyFilter& filter) {
  std::vector<Value> params;
  // In one order on both engines, so that both give the same fit to the last digit.
  const std::string sql = SIGHTINGS + ObservationConditions(filter, params) +
                          " ORDER BY o.address, CASE WHEN o.time IS NULL THEN 1 ELSE 0 END, o.time, o.latitude,"
                          " o.longitude, o.level";
  // Each access point's sightings are read first; the fits, one per access point and independent
  // of each other, then run on a few threads.
  struct Heard {
    LocatedAccessPoint ap;
    LocalFrame frame;
    std::vector<Sighting> sightings;
    bool placed = false;
  };
  std::vector<Heard> heard;
  LocatedAccessPoint current;
  LocalFrame frame;
  std::vector<Sighting> sightings;
  auto finish = [&] {
    if (sightings.empty()) return;
    heard.push_back({current, frame, std::move(sightings), false});
    sightings.clear();
  };
  sys::Status read = db.Execute(sql, params, [&](const Row& row) {
    const std::string& address = std::get<std::string>(row[0]);
    if (sightings.empty() || address != current.address) {
      finish();
      current = {};
      current.address = address;
      if (const auto* ssid = std::get_if<std::string>(&row[1])) current.ssid = *ssid;
      if (const auto* channel = std::get_if<int64_t>(&row[2])) current.channel = *channel;
      if (const auto* protection = std::get_if<std::string>(&row[3])) current.protection = *protection;
      frame.Set(AsReal(row[4]), AsReal(row[5]));
    }
    sightings.push_back({frame.East(AsReal(row[5])), frame.North(AsReal(row[4])), AsReal(row[6])});
    return true;
  });
  if (!read) return sys::Failure(read.Reason());
  finish();
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < heard.size(); i = next++) {
      Heard& h = heard[i];
      const auto estimate = LocateAccessPoint(h.sightings);
      if (!estimate) continue;
      h.ap.estimate = *estimate;
      h.ap.latitude = h.frame.Latitude(estimate->north);
      h.ap.longitude = h.frame.Longitude(estimate->east);
      h.ap.centroidLatitude = h.frame.Latitude(estimate->centroidNorth);
      h.ap.centroidLongitude = h.frame.Longitude(estimate->centroidEast);
      h.placed = true;
    }
  };
  const size_t threads = std::min<size_t>(FIT_THREADS, std::max<size_t>(1, heard.size() / 8));
  std::vector<std::thread> workers;
  for (size_t t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  std::vector<LocatedAccessPoint> located;
  for (Heard& h : heard) {
    if (h.placed) located.push_back(std::move(h.ap));
  }
  return located;
}

ResultTable LocatedTable(const std::vector<LocatedAccessPoint>& located) {
  ResultTable table;
  table.columns = {{"address", ColumnKind::Text},          {"ssid", ColumnKind::Text},
                   {"channel", ColumnKind::Integer},       {"observations", ColumnKind::Integer},
                   {"places", ColumnKind::Integer},        {"latitude", ColumnKind::Coordinate},
                   {"longitude", ColumnKind::Coordinate},  {"error_major_m", ColumnKind::Metres},
                   {"error_minor_m", ColumnKind::Metres},  {"error_bearing_deg", ColumnKind::Metres},
                   {"exponent", ColumnKind::Ratio},        {"level_1m_dbm", ColumnKind::Decibels},
                   {"centroid_latitude", ColumnKind::Coordinate}, {"centroid_longitude", ColumnKind::Coordinate}};
  for (const LocatedAccessPoint& ap : located) {
    const ApEstimate& e = ap.estimate;
    auto finite = [](double v) { return std::isfinite(v) ? Value(v) : Value(std::monostate{}); };
    table.rows.push_back({ap.address, ap.ssid, ap.channel, static_cast<int64_t>(e.observations),
                          static_cast<int64_t>(e.places), ap.latitude, ap.longitude, finite(e.majorM), finite(e.minorM),
                          e.majorBearingDeg, e.exponent, e.levelAt1mDbm, ap.centroidLatitude, ap.centroidLongitude});
  }
  return table;
}

std::vector<std::pair<double, double>> EllipseOutline(const LocatedAccessPoint& ap, int points) {
  std::vector<std::pair<double, double>> outline;
  const ApEstimate& e = ap.estimate;
  if (!std::isfinite(e.majorM) || !std::isfinite(e.minorM)) return outline;
  LocalFrame frame;
  frame.Set(ap.latitude, ap.longitude);
  const double bearing = e.majorBearingDeg * PI / 180;
  for (int i = 0; i <= points; ++i) {
    const double t = 2 * PI * i / points;
    const double along = e.majorM * std::cos(t), across = e.minorM * std::sin(t);
    // Along the major axis's bearing (clockwise from north), across at right angles to it.
    const double east = along * std::sin(bearing) + across * std::cos(bearing);
    const double north = along * std::cos(bearing) - across * std::sin(bearing);
    outline.emplace_back(frame.Latitude(north), frame.Longitude(east));
  }
  return outline;
}

}  // namespace kq3db
