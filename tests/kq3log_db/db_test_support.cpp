/*
 * Gives the database tests two independent readings of one log to compare, one counted from what
 * the dump command prints and one from the rows an import left in the database. It also makes the
 * logs themselves: a scenario walk, that walk repeated up to a wanted size, and a session composed
 * message by message. The helpers that return a value record a test failure and still return, so
 * callers go on with partial or empty results.
 */
#include "db_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board_sessions.h"
#include "session_log.h"
#include "test_frames.h"

namespace dbtest {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Bytes before the first record of a log; WriteLongLog copies them once and repeats only what
// follows.
constexpr size_t FILE_HEADER = 6;
constexpr int CAPTURE_TYPES[] = {6, 9, 10, 18};
}  // namespace

kq3test::RunResult Kq3log(const std::vector<std::string>& args, int timeoutMs) {
  return kq3test::RunProgram(kq3test::ProgramPath("kq3log"), args, timeoutMs);
}

// A closing newline adds no empty line, so "a\n" and "a" both give one line and an empty text
// gives none. Tests that demand exactly one line of error output count on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

DumpCounts CountsByDump(const fs::path& log) {
  DumpCounts counts;
  const auto run = Kq3log({"dump", "--json", log.string()});
  EXPECT_TRUE(run.exitCode == 0) << run.err;
  for (const std::string& line : Lines(run.out)) {
    const json record = json::parse(line);
    const int type = record["type"];
    // The dump has one JSON object to a line, and only these record types can count as
    // observations.
    const bool capture = std::find(std::begin(CAPTURE_TYPES), std::end(CAPTURE_TYPES), type) != std::end(CAPTURE_TYPES);
    if (capture && record.value("frameValid", false) && record.contains("transmitter")) {
      ++counts.observations;
      const std::string transmitter = record["transmitter"];
      counts.addresses.insert(transmitter);
      const std::string frame = record.value("frame", "");
      // A beacon or probe response counts as an access point only if its BSSID is its own
      // transmitter. A missing field reads as an empty string and so never matches. The sets keep
      // one entry however often a transmitter is heard.
      if ((frame == "beacon" || frame == "probe-response") && record.value("bssid", "") == transmitter) {
        counts.accessPoints.insert(transmitter);
      }
    }
    // A GPS report without a position counts here too, since only the "short" key rules one out.
    if (type == 7 && !record.contains("short")) ++counts.fixes;
    if (type == 14 && record.contains("peakDbm")) ++counts.bandSweeps;
  }
  return counts;
}

kq3db::TableCounts CountsIn(const std::string& target) {
  const auto db = kq3db::OpenSurveyDb(target);
  // gtest's ASSERT macros need a void function, so the failure is recorded by hand and zero counts
  // are returned.
  if (!db) {
    ADD_FAILURE() << db.Reason();
    return {};
  }
  const auto counts = kq3db::CountRows(**db);
  EXPECT_TRUE(counts) << counts.Reason();
  return counts.ValueOr({});
}

std::set<std::string> ObservedAddresses(const std::string& target) {
  std::set<std::string> addresses;
  const auto db = kq3db::OpenSurveyDb(target);
  if (!db) {
    ADD_FAILURE() << db.Reason();
    return addresses;
  }
  const sys::Status read = (*db)->Execute("SELECT DISTINCT address FROM observations", {}, [&](const kq3db::Row& row) {
    // std::get throws if the column holds anything but text, so a NULL address would not pass
    // unnoticed.
    addresses.insert(std::get<std::string>(row[0]));
    return true;
  });
  EXPECT_TRUE(read) << read.Reason();
  return addresses;
}

void WriteHandMadeSession(const fs::path& log) {
  logtest::SessionLog session(log);
  const int64_t t = logtest::SESSION_START;
  const logtest::Mac odd = {0x02, 0xC0, 0xFF, 0xEE, 0x00, 0x01};
  auto beacon = [&](int8_t level, int64_t at) {
    session.Message(6, logtest::CapturePayload(level, true, logtest::BeaconFrame(odd, SESSION_ODD_SSID_BYTES, 11, false, 0x6E)), at);
  };
  session.Message(1, {'3', '.', '6', '1', 0}, t);
  session.Message(2, {'K', 'Q', '0', '0', '1', 0}, t);
  session.Message(4, {11}, t);
  session.Message(7, logtest::GpsPayload(51.5, -0.12, 20.0, 7, t), t);
  beacon(-61, t + 1);
  beacon(-48, t + 2);
  session.Message(7, logtest::GpsPayload(0, 0, 0, 1, t + 4), t + 4);  // acquiring: no position
  // The strongest beacon of the session, at -44, comes while there is no position; the strongest
  // one with a position is the -48 at +2 s.
  beacon(-44, t + 5);
  session.Message(7, logtest::GpsPayload(51.5001, -0.1201, 21.0, 6, t + 10), t + 10);
  beacon(-52, t + 30);
  for (int i = 0; i < SESSION_SWEEPS; ++i) {
    session.Message(14, logtest::BandSweepPayload(-95.0, SESSION_SWEEP_PEAKS[i], SESSION_SWEEP_PEAK_DBM[i]), t + 40 + i);
  }
}

fs::path DriveScenario() { return KQ3_SCENARIO_DIR "/drive.json"; }

void WriteDriveWalk(const fs::path& log, int seconds) {
  const std::string error = logtest::WriteDemoWalk(DriveScenario(), log, seconds);
  ASSERT_TRUE(error.empty()) << error;
}

void WriteLongLog(const fs::path& log, uint64_t bytes) {
  const fs::path walk = log.parent_path() / "one-walk.KQ3";
  WriteDriveWalk(walk, 180);
  const std::vector<uint8_t> one = logtest::ReadBytes(walk);
  fs::remove(walk);
  std::ofstream out(log, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(one.data()), FILE_HEADER);
  uint64_t written = FILE_HEADER;
  // Whole walks are appended, so the file can pass the wanted size by up to one walk. With 1000
  // bytes of records and 2500 wanted, it grows 6, 1006, 2006, 3006.
  while (written < bytes) {
    out.write(reinterpret_cast<const char*>(one.data() + FILE_HEADER), static_cast<std::streamsize>(one.size() - FILE_HEADER));
    written += one.size() - FILE_HEADER;
  }
}

}  // namespace dbtest
