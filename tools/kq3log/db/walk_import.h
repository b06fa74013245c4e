// Imports one capture log as one walk, in one transaction: the walk's row, its GPS reports,
// observations and band sweeps streamed in as the log is read, and at the end the access points it
// heard merged into the survey's table. Only what the database does not hold yet is imported: a
// log logged on after its import adds its new sessions, the same bytes under another name add
// nothing (log_pieces.h). A damaged log is imported up to the damage, which its walk row records.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "kq3log/db/survey_db.h"
#include "kq3log/log_walk.h"

namespace kq3db {

// A GPS fix older than this, by the log's own clock, no longer places a frame.
inline constexpr int64_t FIX_CURRENT_SECONDS = 10;

// A position a GPS receiver cannot have: a latitude past a pole, a longitude past the antimeridian,
// or no number at all (a corrupted report).
bool OnTheGlobe(double latitude, double longitude);

enum class ImportStatus { Imported, AlreadyThere, NothingRead };

struct ImportCounts {
  uint64_t fixes = 0;
  uint64_t observations = 0;
  uint64_t bandSweeps = 0;
  uint64_t accessPoints = 0;
  uint64_t offTheGlobe = 0;  // GPS reports with a fix whose position is not on the globe: left out
};

struct ImportResult {
  ImportStatus status = ImportStatus::NothingRead;
  std::string key;                      // of the new walk (the start of its SHA-256)
  std::vector<std::string> knownWalks;  // the walks that hold the log's bytes already
  ImportCounts counts;
  kq3log::WalkOutcome outcome;  // what became of the log: damage, read errors
  bool logReplaced = false;     // a followed log was cleared and begun anew: import it again
};

// How a log still being written is imported (kq3log db import --follow): read on at its end,
// committed at least every `commitSeconds`, until `*stop` is set (SIGINT, SIGTERM) or the log is
// cleared.
struct FollowSettings {
  int commitSeconds = 2;
  const volatile std::sig_atomic_t* stop = nullptr;
};

// Imports what of the log (whose SHA-256 is `sha256`) the database does not hold yet as one new
// walk; `unit` names the unit when the log does not (no serial number in it). Fails with the
// database's reason when the database refused the walk (nothing of it is kept).
sys::Result<ImportResult> ImportLog(SurveyDb& db, const std::string& path, const std::string& sha256,
                                    const kq3log::WalkSettings& settings, const std::string& unit = "",
                                    const FollowSettings* follow = nullptr);

}  // namespace kq3db
