// The ready questions of `kq3log db query`, each one SQL statement that gives the same rows in the
// same order on both engines, about the part of the survey a filter leaves (all of it by default).
#pragma once

#include <set>
#include <string>

#include "kq3log/db/result_table.h"
#include "kq3log/db/survey_db.h"
#include "kq3log/db/survey_filter.h"

namespace kq3db {

// Every access point across all walks: name, channel, protection, first and last seen, and the
// strongest level with where and when, and the walk that heard it so.
sys::Result<ResultTable> QueryAccessPoints(SurveyDb& db, const SurveyFilter& filter = {});

// Every address heard in an intact frame that is not on the authorized list (entries compared as
// the instrument compares them, whole and case-sensitive), with when it was first and last heard,
// in how many walks, and where it was heard strongest.
sys::Result<ResultTable> QueryRogues(SurveyDb& db, const std::set<std::string>& authorized,
                                     const SurveyFilter& filter = {});

// Every imported walk: its key (the start of its SHA-256), file, unit, times and what it holds.
sys::Result<ResultTable> QueryWalks(SurveyDb& db, const SurveyFilter& filter = {});

// How many rows each table holds, for tests and the import's summary.
struct TableCounts {
  int64_t walks = 0, fixes = 0, accessPoints = 0, observations = 0, bandSweeps = 0;
  bool operator==(const TableCounts&) const = default;
};
sys::Result<TableCounts> CountRows(SurveyDb& db);

}  // namespace kq3db
