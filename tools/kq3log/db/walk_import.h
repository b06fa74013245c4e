// Imports one capture log as one walk, in one transaction: the walk's row, its GPS reports,
// observations and band sweeps streamed in as the log is read, and at the end the access points it
// heard merged into the survey's table. A log already in the database (same SHA-256) adds nothing;
// a damaged log is imported up to the damage, which its walk row records.
#pragma once

#include <cstdint>
#include <string>

#include "kq3log/db/survey_db.h"
#include "kq3log/log_walk.h"

namespace kq3db {

// A GPS fix older than this, by the log's own clock, no longer places a frame.
inline constexpr int64_t FIX_CURRENT_SECONDS = 10;

enum class ImportStatus { Imported, AlreadyThere, NothingRead, DatabaseFailed };

struct ImportCounts {
  uint64_t fixes = 0;
  uint64_t observations = 0;
  uint64_t bandSweeps = 0;
  uint64_t accessPoints = 0;
};

struct ImportResult {
  ImportStatus status = ImportStatus::DatabaseFailed;
  ImportCounts counts;
  kq3log::WalkOutcome outcome;  // what became of the log: damage, read errors
  std::string error;            // the database's complaint, for DatabaseFailed
};

ImportResult ImportLog(SurveyDb& db, const std::string& path, const std::string& sha256,
                       const kq3log::WalkSettings& settings);

}  // namespace kq3db
