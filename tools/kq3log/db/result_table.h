// A query's answer as a table of typed columns, and its three written forms: aligned text for a
// person, CSV for a spreadsheet, JSON for a script.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kq3log/db/survey_db.h"

namespace kq3db {

enum class ColumnKind {
  Text,
  Integer,
  Time,        // seconds since 1970, shown as "2026-06-15T09:30:00Z"
  Coordinate,  // degrees, seven decimals (about a centimetre)
  Decibels,    // dBm with one decimal
  Metres,      // one decimal; also degrees of a bearing
  Ratio,       // two decimals (a path-loss exponent)
};

struct Column {
  const char* name;
  ColumnKind kind;
};

struct ResultTable {
  std::vector<Column> columns;
  std::vector<Row> rows;
};

enum class OutputFormat { Text, Csv, Json };

// The form's name on the command line ("text", "csv", "json"); false for any other.
bool ParseOutputFormat(const std::string& name, OutputFormat& format);

void WriteTable(const ResultTable& table, OutputFormat format, std::FILE* out);

// "2026-06-15T09:30:00Z".
std::string IsoTime(int64_t epochSeconds);

}  // namespace kq3db
