#include "kq3log/db/survey_queries.h"

namespace kq3db {

namespace {

// Empty values sort last on both engines only when the statement says so: PostgreSQL puts NULL
// last and SQLite first by default.
#define NULLS_LAST(column) "CASE WHEN " column " IS NULL THEN 1 ELSE 0 END, " column

constexpr char ACCESS_POINTS[] =
    "SELECT a.address, a.ssid, a.channel, a.protection, a.first_seen, a.last_seen, a.strongest_level,"
    " a.strongest_time, a.strongest_latitude, a.strongest_longitude, substr(w.sha256, 1, 16)"
    " FROM access_points a LEFT JOIN walks w ON w.id = a.strongest_walk"
    " ORDER BY a.address";

// The strongest frame of each address, preferring frames heard with a position; ties go to the
// earlier frame, then to the walk with the smaller hash, so both engines pick the same one.
constexpr char HEARD_ADDRESSES[] =
    "WITH ranked AS ("
    "  SELECT o.address, o.time, o.level, o.latitude, o.longitude, w.sha256,"
    "   ROW_NUMBER() OVER (PARTITION BY o.address ORDER BY"
    "    CASE WHEN o.latitude IS NULL THEN 1 ELSE 0 END, o.level DESC, " NULLS_LAST("o.time") ","
    "    w.sha256, o.latitude, o.longitude) AS place"
    "  FROM observations o JOIN walks w ON w.id = o.walk_id),"
    " seen AS ("
    "  SELECT address, MIN(time) AS first_seen, MAX(time) AS last_seen, COUNT(DISTINCT walk_id) AS walks,"
    "   COUNT(*) AS frames FROM observations GROUP BY address)"
    " SELECT s.address, CASE WHEN a.address IS NULL THEN 'station' ELSE 'access point' END, COALESCE(a.ssid, ''),"
    "  s.first_seen, s.last_seen, s.walks, s.frames, b.level, b.time, b.latitude, b.longitude, substr(b.sha256, 1, 16)"
    " FROM seen s JOIN ranked b ON b.address = s.address AND b.place = 1"
    " LEFT JOIN access_points a ON a.address = s.address"
    " ORDER BY s.address";

constexpr char WALKS[] =
    "SELECT substr(w.sha256, 1, 16), w.source, w.serial, w.firmware, w.first_time, w.last_time, w.records,"
    " COALESCE(f.n, 0), COALESCE(o.n, 0), COALESCE(s.n, 0), w.damaged_at, w.damage"
    " FROM walks w"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n FROM fixes GROUP BY walk_id) f ON f.walk_id = w.id"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n FROM observations GROUP BY walk_id) o ON o.walk_id = w.id"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n FROM band_sweeps GROUP BY walk_id) s ON s.walk_id = w.id"
    " ORDER BY " NULLS_LAST("w.first_time") ", w.sha256";

bool Collect(SurveyDb& db, const char* sql, ResultTable& table) {
  table.rows.clear();
  return db.Execute(sql, {}, [&table](const Row& row) {
    table.rows.push_back(row);
    return true;
  });
}

}  // namespace

bool QueryAccessPoints(SurveyDb& db, ResultTable& table) {
  table.columns = {{"address", ColumnKind::Text},         {"ssid", ColumnKind::Text},
                   {"channel", ColumnKind::Integer},      {"protection", ColumnKind::Text},
                   {"first_seen", ColumnKind::Time},      {"last_seen", ColumnKind::Time},
                   {"strongest_dbm", ColumnKind::Integer}, {"strongest_at", ColumnKind::Time},
                   {"latitude", ColumnKind::Coordinate},  {"longitude", ColumnKind::Coordinate},
                   {"walk", ColumnKind::Text}};
  return Collect(db, ACCESS_POINTS, table);
}

bool QueryRogues(SurveyDb& db, const std::set<std::string>& authorized, ResultTable& table) {
  table.columns = {{"address", ColumnKind::Text},          {"kind", ColumnKind::Text},
                   {"ssid", ColumnKind::Text},             {"first_seen", ColumnKind::Time},
                   {"last_seen", ColumnKind::Time},        {"walks", ColumnKind::Integer},
                   {"frames", ColumnKind::Integer},        {"strongest_dbm", ColumnKind::Integer},
                   {"strongest_at", ColumnKind::Time},     {"latitude", ColumnKind::Coordinate},
                   {"longitude", ColumnKind::Coordinate},  {"walk", ColumnKind::Text}};
  table.rows.clear();
  return db.Execute(HEARD_ADDRESSES, {}, [&](const Row& row) {
    const auto* address = std::get_if<std::string>(&row[0]);
    if (address == nullptr || authorized.count(*address) == 0) table.rows.push_back(row);
    return true;
  });
}

bool QueryWalks(SurveyDb& db, ResultTable& table) {
  table.columns = {{"walk", ColumnKind::Text},         {"source", ColumnKind::Text},
                   {"serial", ColumnKind::Text},       {"firmware", ColumnKind::Text},
                   {"first_time", ColumnKind::Time},   {"last_time", ColumnKind::Time},
                   {"records", ColumnKind::Integer},   {"fixes", ColumnKind::Integer},
                   {"observations", ColumnKind::Integer}, {"band_sweeps", ColumnKind::Integer},
                   {"damaged_at", ColumnKind::Integer}, {"damage", ColumnKind::Text}};
  return Collect(db, WALKS, table);
}

bool CountRows(SurveyDb& db, TableCounts& counts) {
  const std::pair<const char*, int64_t*> tables[] = {{"SELECT COUNT(*) FROM walks", &counts.walks},
                                                     {"SELECT COUNT(*) FROM fixes", &counts.fixes},
                                                     {"SELECT COUNT(*) FROM access_points", &counts.accessPoints},
                                                     {"SELECT COUNT(*) FROM observations", &counts.observations},
                                                     {"SELECT COUNT(*) FROM band_sweeps", &counts.bandSweeps}};
  for (const auto& [sql, count] : tables) {
    const bool ok = db.Execute(sql, {}, [count](const Row& row) {
      if (const auto* n = std::get_if<int64_t>(&row[0])) *count = *n;
      return false;
    });
    if (!ok) return false;
  }
  return true;
}

}  // namespace kq3db
