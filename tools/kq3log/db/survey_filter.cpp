/*
 * Turns a survey filter into SQL conditions with their bound values, and reads the times and boxes
 * a user types. ObservationConditions builds on PlaceConditions and adds the choice of access
 * points. Both append to the caller's SQL and params, so the two must stay in step: the nth
 * placeholder takes the nth value.
 */
#include "kq3log/db/survey_filter.h"

#include <cstdio>
#include <cstdlib>

#include "logreader/log_time.h"

namespace kq3db {

std::string SelectionText(const MapSelection& s) {
  switch (s.kind) {
    case MapSelection::Kind::Address: return s.text;
    case MapSelection::Kind::Ssid: return "SSID \"" + s.text + "\"";
    case MapSelection::Kind::Channel: return "channel " + std::to_string(s.channel);
    case MapSelection::Kind::All: break;
  }
  return "all access points";
}

// Each condition opens with " AND ", so the caller's statement needs a WHERE condition before it,
// and must name walks w and observations o. An empty filter adds nothing.
std::string PlaceConditions(const SurveyFilter& f, std::vector<Value>& params) {
  std::string sql;
  if (!f.walks.empty()) {
    sql += " AND (";
    for (size_t i = 0; i < f.walks.size(); ++i) {
      sql += i ? " OR " : "";
      sql += "substr(w.sha256, 1, ?) = ?";
      // A walk is chosen by the start of its hash: "3fa" binds 3 and "3fa", comparing the first
      // three characters.
      params.emplace_back(static_cast<int64_t>(f.walks[i].size()));
      params.emplace_back(std::in_place_type<std::string>, f.walks[i]);
    }
    sql += ")";
  }
  if (!f.unit.empty()) {
    sql += " AND w.unit = ?";
    params.emplace_back(std::in_place_type<std::string>, f.unit);
  }
  if (f.since) {
    sql += " AND o.time >= ?";
    params.push_back(*f.since);
  }
  if (f.until) {
    sql += " AND o.time <= ?";
    params.push_back(*f.until);
  }
  if (f.box) {
    sql += " AND o.latitude BETWEEN ? AND ? AND o.longitude BETWEEN ? AND ?";
    // The order follows the placeholders, not the south, west, north, east of ParseBox. Rows
    // without a position fail BETWEEN and drop out.
    for (double edge : {f.box->south, f.box->north, f.box->west, f.box->east}) params.emplace_back(edge);
  }
  return sql;
}

std::string ObservationConditions(const SurveyFilter& f, std::vector<Value>& params) {
  std::string sql = PlaceConditions(f, params);
  const MapSelection& s = f.selection;
  switch (s.kind) {
    case MapSelection::Kind::Address:
      params.emplace_back(std::in_place_type<std::string>, s.text);
      return sql + " AND o.address = ?";
    case MapSelection::Kind::Ssid:
      params.emplace_back(std::in_place_type<std::string>, s.text);
      // One SSID may belong to several addresses; observations of all of them match.
      return sql + " AND o.address IN (SELECT address FROM access_points WHERE ssid = ?)";
    case MapSelection::Kind::Channel:
      params.push_back(static_cast<int64_t>(s.channel));
      return sql + " AND o.channel = ?";
    case MapSelection::Kind::All: break;
  }
  return sql;
}

sys::Result<int64_t> ParseUtcTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int used = 0;
  const sys::Failure wrong("a time is 2026-06-15, 2026-06-15T09:30 or 2026-06-15T09:30:00Z (UTC)");
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3) return wrong;
  std::string rest = text.substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    int more = 0;
    if (std::sscanf(rest.c_str(), "T%2d:%2d%n", &hour, &minute, &more) != 2) return wrong;
    rest = rest.substr(static_cast<size_t>(more));
    if (!rest.empty() && rest[0] == ':') {
      if (std::sscanf(rest.c_str(), ":%2d%n", &second, &more) != 1) return wrong;
      rest = rest.substr(static_cast<size_t>(more));
    }
    if (rest == "Z") rest.clear();
  }
  if (!rest.empty() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return wrong;
  }
  // Parts left out stay zero, so a date alone is its midnight; T09:30 adds 9 * 3600 + 30 * 60 =
  // 34200 seconds.
  return logreader::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

sys::Result<kq3map::GeoBox> ParseBox(const std::string& text) {
  kq3map::GeoBox box;
  int used = 0;
  // The ranges are tested as negated truths so that a NaN, which sscanf accepts, is refused too. A
  // box across the 180th meridian is refused, as its west exceeds its east.
  if (std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf%n", &box.south, &box.west, &box.north, &box.east, &used) != 4 ||
      static_cast<size_t>(used) != text.size() || !(box.south >= -90 && box.north <= 90 && box.south < box.north) ||
      !(box.west >= -180 && box.east <= 180 && box.west < box.east)) {
    return sys::Failure("--bbox takes SOUTH,WEST,NORTH,EAST in degrees, south below north and west of east");
  }
  return box;
}

}  // namespace kq3db
