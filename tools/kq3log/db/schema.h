// The survey schema, the same tables and columns on both engines; only the names of the types
// differ (SQLite's INTEGER, REAL and BLOB are PostgreSQL's BIGINT, DOUBLE PRECISION and BYTEA).
//
//   walks          one row per imported piece of a log (see log_pieces.h), keyed by its SHA-256
//   fixes          every GPS report of a walk
//   access_points  one row per network address across all walks
//   observations   every intact frame with a transmitter address
//   band_sweeps    every whole band sweep
//
// Times are seconds since 1970 of the analyzer's own clock, read as UTC (gps_time is the GPS
// receiver's UTC); levels are dBm; positions are WGS 84 degrees, empty without a current fix.
#pragma once

#include <string>
#include <vector>

namespace kq3db {

enum class SqlDialect { Sqlite, Postgres };

// CREATE statements that leave existing tables alone.
std::vector<std::string> SchemaStatements(SqlDialect dialect);

// A column that came after the first tables: a database without it gets it (ALTER TABLE ... ADD).
struct LaterColumn {
  std::string table, column, type;
};
std::vector<LaterColumn> LaterColumns(SqlDialect dialect);

// CREATE INDEX statements, run once the later columns are there.
std::vector<std::string> IndexStatements();

}  // namespace kq3db
