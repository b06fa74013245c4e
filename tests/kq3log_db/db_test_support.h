// What the survey database tests share: the kq3log program, the counts `kq3log dump` reads from a
// log, the counts a database holds, and logs made the way the analyzer writes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/analyzer_process.h"
#include "survey_queries.h"

namespace dbtest {

kq3test::RunResult Kq3log(const std::vector<std::string>& args, int timeoutMs = 60000);

// What a survey import should hold of a log, read by `kq3log dump --json`.
struct DumpCounts {
  int64_t observations = 0;  // intact captures with a transmitter address
  int64_t fixes = 0;         // whole GPS reports
  int64_t bandSweeps = 0;    // whole band sweeps
  std::set<std::string> addresses;     // transmitters of those captures
  std::set<std::string> accessPoints;  // networks announced by their own address
};
DumpCounts CountsByDump(const std::filesystem::path& log);

// Row counts of the database at `target`; fails the test when it cannot be read.
kq3db::TableCounts CountsIn(const std::string& target);
// The distinct addresses of the observations.
std::set<std::string> ObservedAddresses(const std::string& target);

// `seconds` of the virtual board's drive scenario as the analyzer logs it.
std::filesystem::path DriveScenario();
void WriteDriveWalk(const std::filesystem::path& log, int seconds);

// A log of at least `bytes`: the drive walk's records again and again, as a long walk appends them.
void WriteLongLog(const std::filesystem::path& log, uint64_t bytes);

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace dbtest
