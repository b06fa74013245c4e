// What the survey database tests share: the kq3log program, the counts `kq3log dump` reads from a
// log, the counts a database holds, and logs made the way the analyzer writes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kq3log/db/survey_queries.h"
#include "support/analyzer_process.h"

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

// A short session made by hand, for what the scenario walks lack: the board's identity, band
// sweeps, a network whose name holds Latin-1 letters, quotes, a comma, a tab and a backslash, a
// GPS report without a fix and a fix that grows stale. What it holds is in SESSION_* below.
void WriteHandMadeSession(const std::filesystem::path& log);
inline constexpr int SESSION_SWEEPS = 3;
inline constexpr size_t SESSION_SWEEP_PEAKS[SESSION_SWEEPS] = {0, 136, 272};
inline constexpr double SESSION_SWEEP_PEAK_DBM[SESSION_SWEEPS] = {-40.5, -35.25, -60.0};
inline constexpr char SESSION_ODD_SSID_BYTES[] = "caf\xe9 \"bar\", tab\there \\ end";
inline constexpr char SESSION_ODD_SSID_UTF8[] = "caf\xc3\xa9 \"bar\", tab\there \\ end";
inline constexpr char SESSION_ODD_AP[] = "02C0FFEE0001";
// Beacons of SESSION_ODD_AP: at +1 s and +2 s after a fix (placed), at +5 s after a report without
// a fix (not placed), at +30 s after a fix at +10 s, 20 s old by then (not placed).
inline constexpr int SESSION_PLACED = 2;
inline constexpr int SESSION_UNPLACED = 2;

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace dbtest
