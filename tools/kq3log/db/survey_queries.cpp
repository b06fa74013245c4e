/*
 * Builds the survey's listings by joining fixed SELECT texts with the conditions a filter yields,
 * running them and gathering the rows into a table. Each listing names its columns by hand in the
 * order its SELECT returns them, so the two must be changed together. Conditions go in either
 * appended to the end of the statement or through a mark inside it, and their bound values must
 * follow the order of the placeholders. The access point listing then adds three columns worked
 * out in C++ from estimated positions, and the list of unauthorized addresses drops its authorized
 * ones in C++ after the SQL has run. The row counts use no filter.
 */
#include "kq3log/db/survey_queries.h"

#include <cmath>
#include <map>

#include "kq3log/db/ap_positions.h"

namespace kq3db {

namespace {

// Empty values sort last on both engines only when the statement says so: PostgreSQL puts NULL
// last and SQLite first by default.
#define NULLS_LAST(column) "CASE WHEN " column " IS NULL THEN 1 ELSE 0 END, " column

// Left without WHERE and ORDER BY because QueryAccessPoints appends both. The address must stay
// the first column, since the located positions are matched by row[0]. The LEFT JOIN keeps an
// access point whose strongest_walk matches no walk; its last column is then NULL.
constexpr char ACCESS_POINTS[] =
    "SELECT a.address, a.ssid, a.channel, a.protection, a.first_seen, a.last_seen, a.strongest_level,"
    " a.strongest_time, a.strongest_latitude, a.strongest_longitude, substr(w.sha256, 1, 16)"
    " FROM access_points a LEFT JOIN walks w ON w.id = a.strongest_walk";
// With a filter: the access points heard in the observations it leaves.
constexpr char HEARD_IN[] =
    " WHERE a.address IN (SELECT o.address FROM observations o JOIN walks w ON w.id = o.walk_id WHERE 1 = 1";

// The strongest frame of each address, preferring frames heard with a position; ties go to the
// earlier frame, then to the walk with the smaller hash, so both engines pick the same one.
constexpr char HEARD_ADDRESSES[] =
    "WITH ranked AS ("
    "  SELECT o.address, o.time, o.level, o.latitude, o.longitude, w.sha256,"
    "   ROW_NUMBER() OVER (PARTITION BY o.address ORDER BY"
    "    CASE WHEN o.latitude IS NULL THEN 1 ELSE 0 END, o.level DESC, " NULLS_LAST("o.time") ","
    "    w.sha256, o.latitude, o.longitude) AS place"
    "  FROM observations o JOIN walks w ON w.id = o.walk_id WHERE 1 = 1 {CONDITIONS}),"
    " seen AS ("
    "  SELECT o.address, MIN(o.time) AS first_seen, MAX(o.time) AS last_seen, COUNT(DISTINCT o.walk_id) AS walks,"
    "   COUNT(*) AS frames FROM observations o JOIN walks w ON w.id = o.walk_id WHERE 1 = 1 {CONDITIONS}"
    "  GROUP BY o.address)"
    " SELECT s.address, CASE WHEN a.address IS NULL THEN 'station' ELSE 'access point' END, COALESCE(a.ssid, ''),"
    "  s.first_seen, s.last_seen, s.walks, s.frames, b.level, b.time, b.latitude, b.longitude, substr(b.sha256, 1, 16)"
    " FROM seen s JOIN ranked b ON b.address = s.address AND b.place = 1"
    " LEFT JOIN access_points a ON a.address = s.address"
    " ORDER BY s.address";

// A walk's place is the box around its positioned observations.
constexpr char WALKS[] =
    "SELECT substr(w.sha256, 1, 16), w.source, w.unit, w.serial, w.firmware, w.first_time, w.last_time, w.records,"
    " COALESCE(f.n, 0), COALESCE(o.n, 0), COALESCE(s.n, 0), w.damaged_at, w.damage,"
    " o.south, o.west, o.north, o.east"
    " FROM walks w"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n FROM fixes GROUP BY walk_id) f ON f.walk_id = w.id"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n, MIN(latitude) AS south, MIN(longitude) AS west,"
    "  MAX(latitude) AS north, MAX(longitude) AS east FROM observations GROUP BY walk_id) o ON o.walk_id = w.id"
    " LEFT JOIN (SELECT walk_id, COUNT(*) AS n FROM band_sweeps GROUP BY walk_id) s ON s.walk_id = w.id"
    " WHERE 1 = 1 {CONDITIONS}"
    " ORDER BY " NULLS_LAST("w.first_time") ", w.sha256";

// Every {CONDITIONS} in the statement replaced by the filter's conditions, their values appended
// once for each.
std::string WithConditions(std::string sql, const std::string& conditions, const std::vector<Value>& values,
                           std::vector<Value>& params) {
  constexpr std::string_view MARK = "{CONDITIONS}";
  // The search goes on behind the inserted text, so the loop ends even if a condition held the
  // mark itself. With empty conditions the mark is simply removed and the search resumes at the
  // same place.
  for (size_t at = sql.find(MARK); at != std::string::npos; at = sql.find(MARK, at + conditions.size())) {
    sql.replace(at, MARK.size(), conditions);
    // Placeholders are bound by position, so the values are repeated for each mark, in the order
    // the marks stand. HEARD_ADDRESSES has two marks: conditions with two values, x and y, give
    // the parameters x, y, x, y.
    params.insert(params.end(), values.begin(), values.end());
  }
  return sql;
}

// Whether the filter asks anything of a walk's observations, beyond which walks and unit.
bool AsksOfObservations(const SurveyFilter& f) {
  // The optionals are tested for being set, not for their value, so a since of 0 still counts as a
  // condition.
  return f.since || f.until || f.box || f.selection.kind != MapSelection::Kind::All;
}

// Takes the table with its columns already set and adds the rows as they come. If the statement
// fails partway, the rows read so far are dropped and only the reason is returned.
sys::Result<ResultTable> Collect(SurveyDb& db, const std::string& sql, const std::vector<Value>& params,
                                 ResultTable table) {
  sys::Status read = db.Execute(sql, params, [&table](const Row& row) {
    table.rows.push_back(row);
    return true;
  });
  if (!read) return sys::Failure(read.Reason());
  return table;
}

}  // namespace

// The filter chooses which access points are listed, not what is told of them: first_seen,
// last_seen and the strongest level come from the access_points table and still cover the whole
// survey. The located columns are worked out under the filter.
sys::Result<ResultTable> QueryAccessPoints(SurveyDb& db, const SurveyFilter& filter) {
  ResultTable table;
  table.columns = {{"address", ColumnKind::Text},         {"ssid", ColumnKind::Text},
                   {"channel", ColumnKind::Integer},      {"protection", ColumnKind::Text},
                   {"first_seen", ColumnKind::Time},      {"last_seen", ColumnKind::Time},
                   {"strongest_dbm", ColumnKind::Integer}, {"strongest_at", ColumnKind::Time},
                   {"latitude", ColumnKind::Coordinate},  {"longitude", ColumnKind::Coordinate},
                   {"walk", ColumnKind::Text}};
  std::vector<Value> params;
  std::string sql = ACCESS_POINTS;
  // Narrows() leaves out the selection, so it is asked for separately; otherwise a filter with
  // just an address, network or channel would list everything.
  if (filter.Narrows() || filter.selection.kind != MapSelection::Kind::All) {
    sql += HEARD_IN + ObservationConditions(filter, params) + ")";
  }
  auto collected = Collect(db, sql + " ORDER BY a.address", params, std::move(table));
  if (!collected) return collected;
  // Where each stands, for those that can be placed (db locate tells more).
  auto located = LocateAccessPoints(db, filter);
  if (!located) return sys::Failure(located.Reason());
  std::map<std::string, const LocatedAccessPoint*> byAddress;
  // The map points into the vector held by located, which must stay alive and unchanged until the
  // rows below are filled.
  for (const LocatedAccessPoint& ap : *located) byAddress[ap.address] = &ap;
  // Three more columns mean three more values in each row, whichever way the loop below goes.
  collected->columns.insert(collected->columns.end(), {{"located_latitude", ColumnKind::Coordinate},
                                                       {"located_longitude", ColumnKind::Coordinate},
                                                       {"located_error_m", ColumnKind::Metres}});
  for (Row& row : collected->rows) {
    const auto* address = std::get_if<std::string>(&row[0]);
    const auto at = address ? byAddress.find(*address) : byAddress.end();
    if (at == byAddress.end()) {
      // An access point without an estimate stays in the list, with three empty values to keep its
      // row as wide as the others.
      row.insert(row.end(), 3, std::monostate{});
      continue;
    }
    const ApEstimate& e = at->second->estimate;
    row.push_back(at->second->latitude);
    row.push_back(at->second->longitude);
    // An estimate whose error is not finite keeps its position but shows an empty error.
    row.push_back(std::isfinite(e.majorM) ? Value(e.majorM) : Value(std::monostate{}));
  }
  return collected;
}

// Here the filter shapes the figures too: times, walks, frames and strongest level come only from
// the observations it leaves. As frames with a position rank first, one at -75 dBm with a position
// is shown ahead of one at -60 dBm without.
sys::Result<ResultTable> QueryRogues(SurveyDb& db, const std::set<std::string>& authorized,
                                     const SurveyFilter& filter) {
  ResultTable table;
  table.columns = {{"address", ColumnKind::Text},          {"kind", ColumnKind::Text},
                   {"ssid", ColumnKind::Text},             {"first_seen", ColumnKind::Time},
                   {"last_seen", ColumnKind::Time},        {"walks", ColumnKind::Integer},
                   {"frames", ColumnKind::Integer},        {"strongest_dbm", ColumnKind::Integer},
                   {"strongest_at", ColumnKind::Time},     {"latitude", ColumnKind::Coordinate},
                   {"longitude", ColumnKind::Coordinate},  {"walk", ColumnKind::Text}};
  std::vector<Value> values, params;
  const std::string conditions = ObservationConditions(filter, values);
  const std::string sql = WithConditions(HEARD_ADDRESSES, conditions, values, params);
  sys::Status read = db.Execute(sql, params, [&](const Row& row) {
    const auto* address = std::get_if<std::string>(&row[0]);
    // Comparing here keeps the authorized list out of the statement, whatever its length. A row
    // whose address is not text cannot be matched against the list, so it is reported.
    if (address == nullptr || authorized.count(*address) == 0) table.rows.push_back(row);
    return true;
  });
  if (!read) return sys::Failure(read.Reason());
  return table;
}

// The filter decides which walks are listed; the counts and the box still describe each listed
// walk as a whole.
sys::Result<ResultTable> QueryWalks(SurveyDb& db, const SurveyFilter& filter) {
  ResultTable table;
  table.columns = {{"walk", ColumnKind::Text},          {"source", ColumnKind::Text},
                   {"unit", ColumnKind::Text},          {"serial", ColumnKind::Text},
                   {"firmware", ColumnKind::Text},      {"first_time", ColumnKind::Time},
                   {"last_time", ColumnKind::Time},     {"records", ColumnKind::Integer},
                   {"fixes", ColumnKind::Integer},      {"observations", ColumnKind::Integer},
                   {"band_sweeps", ColumnKind::Integer}, {"damaged_at", ColumnKind::Integer},
                   {"damage", ColumnKind::Text},        {"south", ColumnKind::Coordinate},
                   {"west", ColumnKind::Coordinate},    {"north", ColumnKind::Coordinate},
                   {"east", ColumnKind::Coordinate}};
  std::vector<Value> values, params;
  // When wrapped in EXISTS below, these conditions see `o` as the observations table, which hides
  // the outer `o` of per-walk totals, while `w` is still the outer walk. Unwrapped, a condition on
  // an observation's time would look for a column those totals lack.
  std::string conditions = ObservationConditions(filter, values);
  // Times, area and networks are asked of the walk's observations: it is listed when it has one.
  if (AsksOfObservations(filter)) conditions = " AND EXISTS (SELECT 1 FROM observations o WHERE o.walk_id = w.id" + conditions + ")";
  // Collect takes params by reference, so it sees the values WithConditions appends while the
  // arguments are being evaluated; taken by value, they could be copied before they are filled.
  return Collect(db, WithConditions(WALKS, conditions, values, params), params, std::move(table));
}

sys::Result<TableCounts> CountRows(SurveyDb& db) {
  TableCounts counts;
  // The pointers lead into counts, so each statement must stay paired with its own field.
  const std::pair<const char*, int64_t*> tables[] = {{"SELECT COUNT(*) FROM walks", &counts.walks},
                                                     {"SELECT COUNT(*) FROM fixes", &counts.fixes},
                                                     {"SELECT COUNT(*) FROM access_points", &counts.accessPoints},
                                                     {"SELECT COUNT(*) FROM observations", &counts.observations},
                                                     {"SELECT COUNT(*) FROM band_sweeps", &counts.bandSweeps}};
  for (const auto& table : tables) {
    int64_t* count = table.second;  // named: clang 14 captures no structured binding
    sys::Status read = db.Execute(table.first, {}, [count](const Row& row) {
      // A value that is not an integer leaves the field at its initial 0.
      if (const auto* n = std::get_if<int64_t>(&row[0])) *count = *n;
      return false;
    });
    if (!read) return sys::Failure(read.Reason());
  }
  return counts;
}

}  // namespace kq3db
