// The survey schema, the same tables and columns on both engines; only the names of the types
// differ (SQLite's INTEGER, REAL and BLOB are PostgreSQL's BIGINT, DOUBLE PRECISION and BYTEA).
//
//   walks          one row per imported log, keyed by the SHA-256 of the file's bytes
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

}  // namespace kq3db
