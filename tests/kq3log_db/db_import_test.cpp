// `kq3log db import` into SQLite as a user runs it: what lands in the database is what `kq3log
// dump` reads from the same logs, a log imported twice adds nothing, a damaged log is imported up
// to the damage, an import killed halfway leaves the database as it was, and every kind of bad
// input gives one line and exit code 2.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "board_sessions.h"
#include "db_test_support.h"
#include "session_log.h"
#include "test_frames.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using dbtest::Kq3log;
using dbtest::Lines;
using kq3db::TableCounts;

class DbImport : public testing::Test {
 protected:
  fs::path File(const std::string& name) const { return folder_.Path() / name; }
  std::string Db() const { return (folder_.Path() / "survey.sqlite").string(); }

  kq3test::TempFolder folder_;
};

void ExpectCountsAsDumpReads(const TableCounts& counts, const dbtest::DumpCounts& dump, const std::string& where) {
  EXPECT_EQ(counts.observations, dump.observations) << where;
  EXPECT_EQ(counts.fixes, dump.fixes) << where;
  EXPECT_EQ(counts.bandSweeps, dump.bandSweeps) << where;
  EXPECT_EQ(counts.accessPoints, static_cast<int64_t>(dump.accessPoints.size())) << where;
}

struct LogCase {
  const char* name;
  const char* pcap;  // null: the drive scenario's walk
};

constexpr LogCase LOGS[] = {
    {"drive walk", nullptr},
    {"beacons of a city street", "ssid-logger_beacons"},
    {"a WEP network's traffic", "aircrack-ng_test1"},
    {"a WPA handshake", "aircrack-ng_zn2i"},
    {"ten radiotap packets", "libtrace_10_packets_radiotap"},
};

TEST_F(DbImport, TheDatabaseHoldsWhatDumpReads) {
  int64_t walks = 0;
  dbtest::DumpCounts all;
  for (const LogCase& c : LOGS) {
    const fs::path log = File(std::string(c.pcap ? c.pcap : "drive") + ".KQ3");
    if (c.pcap) {
      const auto session = logtest::WritePcapSession(fs::path(KQ3_TESTDATA_DIR "/pcap") / (std::string(c.pcap) + ".pcap"), log);
      ASSERT_TRUE(session.error.empty()) << session.error;
    } else {
      dbtest::WriteDriveWalk(log, 150);
    }
    // Each log alone in a database of its own ...
    const std::string alone = File(std::string(c.pcap ? c.pcap : "drive") + ".sqlite").string();
    const auto run = Kq3log({"db", "import", log.string(), "--db", alone});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const dbtest::DumpCounts dump = dbtest::CountsByDump(log);
    EXPECT_GT(dump.observations, 0) << c.name;
    ExpectCountsAsDumpReads(dbtest::CountsIn(alone), dump, c.name);
    EXPECT_EQ(dbtest::ObservedAddresses(alone), dump.addresses) << c.name;
    // ... and all of them in one.
    ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db()}).exitCode, 0);
    ++walks;
    all.observations += dump.observations;
    all.fixes += dump.fixes;
    all.bandSweeps += dump.bandSweeps;
    all.addresses.insert(dump.addresses.begin(), dump.addresses.end());
    all.accessPoints.insert(dump.accessPoints.begin(), dump.accessPoints.end());
  }
  const TableCounts counts = dbtest::CountsIn(Db());
  EXPECT_EQ(counts.walks, walks);
  ExpectCountsAsDumpReads(counts, all, "all walks");
  EXPECT_EQ(dbtest::ObservedAddresses(Db()), all.addresses);
}

TEST_F(DbImport, TheDriveWalkKnowsItsUnitItsTrackAndItsNetworks) {
  // The board names itself when the analyzer asks, before the walk begins.
  const fs::path log = File("LOG.KQ3");
  {
    logtest::SessionLog identity(log);
    identity.Message(1, {'3', '.', '6', '1', 0}, logtest::SESSION_START);
    identity.Message(2, {'V', 'B', '0', '2', '2', '0', 0}, logtest::SESSION_START);
  }
  const fs::path walk = File("walk.KQ3");
  dbtest::WriteDriveWalk(walk, 150);
  std::vector<uint8_t> bytes = logtest::ReadBytes(log);
  const std::vector<uint8_t> walkBytes = logtest::ReadBytes(walk);
  bytes.insert(bytes.end(), walkBytes.begin() + 6, walkBytes.end());
  logtest::WriteBytes(log, bytes);
  const auto run = Kq3log({"db", "import", log.string(), "--db", Db()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("5 access points"), std::string::npos) << run.out;

  const auto walks = Kq3log({"db", "query", "walks", "--db", Db(), "--format", "json"});
  ASSERT_EQ(walks.exitCode, 0) << walks.err;
  const auto walkRows = nlohmann::json::parse(walks.out);
  ASSERT_EQ(walkRows.size(), 1u);
  EXPECT_EQ(walkRows[0]["serial"], "VB0220");
  EXPECT_EQ(walkRows[0]["firmware"], "3.61");
  EXPECT_EQ(walkRows[0]["first_time"], "2026-06-15T09:30:00Z");
  EXPECT_EQ(walkRows[0]["last_time"], "2026-06-15T09:32:30Z");
  EXPECT_TRUE(walkRows[0]["damaged_at"].is_null());

  const auto aps = Kq3log({"db", "query", "aps", "--db", Db(), "--format", "json"});
  ASSERT_EQ(aps.exitCode, 0) << aps.err;
  const auto apRows = nlohmann::json::parse(aps.out);
  struct Expected {
    const char* address;
    const char* ssid;
    int channel;
    const char* protection;
  };
  const Expected expected[] = {{"02D000000001", "home-4417", 6, "WEP"}, {"02D000000002", "BAKERY", 1, "Open"},
                               {"02D000000003", "linkhome", 11, "WEP"}, {"02D000000004", "", 3, "WEP"},
                               {"02D000000005", "CAFE-FREE", 9, "Open"}};
  ASSERT_EQ(apRows.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(apRows[i]["address"], expected[i].address);
    EXPECT_EQ(apRows[i]["ssid"], expected[i].ssid);
    EXPECT_EQ(apRows[i]["channel"], expected[i].channel);
    EXPECT_EQ(apRows[i]["protection"], expected[i].protection) << expected[i].address;
    // The scenario's track runs between these corners.
    const double latitude = apRows[i]["latitude"], longitude = apRows[i]["longitude"];
    EXPECT_TRUE(latitude > 40.7127 && latitude < 40.7191 && longitude > -74.0061 && longitude < -74.0019)
        << expected[i].address << " at " << latitude << ", " << longitude;
  }
  // The bakery leaves after twenty seconds.
  EXPECT_LE(apRows[1]["last_seen"].get<std::string>(), "2026-06-15T09:30:21Z");
}

TEST_F(DbImport, AHandMadeSessionKeepsItsSweepsPlacesAndOddNames) {
  const fs::path log = File("session.KQ3");
  dbtest::WriteHandMadeSession(log);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db()}).exitCode, 0);
  ExpectCountsAsDumpReads(dbtest::CountsIn(Db()), dbtest::CountsByDump(log), "hand-made session");
  auto opened = kq3db::OpenSurveyDb(Db());
  ASSERT_TRUE(opened) << opened.Reason();
  const auto& db = *opened;

  int sweep = 0;
  ASSERT_TRUE(db->Execute("SELECT peak_mhz, peak_dbm, samples FROM band_sweeps ORDER BY time", {}, [&](const kq3db::Row& row) {
    const size_t peak = dbtest::SESSION_SWEEP_PEAKS[sweep];
    EXPECT_DOUBLE_EQ(std::get<double>(row[0]), 2401.0 + static_cast<double>(peak) * 94.0 / 273);
    EXPECT_DOUBLE_EQ(std::get<double>(row[1]), dbtest::SESSION_SWEEP_PEAK_DBM[sweep]);
    const std::string& samples = std::get<kq3db::Blob>(row[2]).bytes;
    EXPECT_EQ(samples.size(), 2u * 273);
    const auto raw = [&samples](size_t i) {
      return static_cast<int16_t>(static_cast<uint8_t>(samples[2 * i]) | static_cast<uint8_t>(samples[2 * i + 1]) << 8);
    };
    EXPECT_EQ(raw(peak), static_cast<int16_t>(dbtest::SESSION_SWEEP_PEAK_DBM[sweep] * 256));
    EXPECT_EQ(raw(peak == 0 ? 1 : 0), -95 * 256);
    ++sweep;
    return true;
  }));
  EXPECT_EQ(sweep, dbtest::SESSION_SWEEPS);

  int placed = 0, unplaced = 0;
  ASSERT_TRUE(db->Execute("SELECT latitude FROM observations WHERE address = ?", {std::string(dbtest::SESSION_ODD_AP)},
                          [&](const kq3db::Row& row) {
                            (std::holds_alternative<std::monostate>(row[0]) ? unplaced : placed) += 1;
                            return true;
                          }));
  EXPECT_EQ(placed, dbtest::SESSION_PLACED);
  EXPECT_EQ(unplaced, dbtest::SESSION_UNPLACED);

  const auto aps = nlohmann::json::parse(Kq3log({"db", "query", "aps", "--db", Db(), "--format", "json"}).out);
  ASSERT_EQ(aps.size(), 1u);
  EXPECT_EQ(aps[0]["ssid"], dbtest::SESSION_ODD_SSID_UTF8);
  EXPECT_EQ(aps[0]["protection"], "Open");
  EXPECT_EQ(aps[0]["channel"], 11);
  EXPECT_EQ(aps[0]["strongest_dbm"], -44);  // heard without a position: the place stays empty
  EXPECT_TRUE(aps[0]["latitude"].is_null());
  // The CSV keeps the name in one quoted field; the text table shows the tab as '?'.
  const auto csv = Lines(Kq3log({"db", "query", "aps", "--db", Db(), "--format", "csv"}).out);
  ASSERT_EQ(csv.size(), 2u);
  EXPECT_NE(csv[1].find(",\"caf\xc3\xa9 \"\"bar\"\", tab?here \\ end\","), std::string::npos) << csv[1];
  const auto walks = nlohmann::json::parse(Kq3log({"db", "query", "walks", "--db", Db(), "--format", "json"}).out);
  EXPECT_EQ(walks[0]["serial"], "KQ001");
  EXPECT_EQ(walks[0]["firmware"], "3.61");
}

TEST_F(DbImport, ALogImportedTwiceUnderAnyNameAddsNothing) {
  const fs::path log = File("LOG.KQ3");
  dbtest::WriteDriveWalk(log, 60);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db()}).exitCode, 0);
  const TableCounts once = dbtest::CountsIn(Db());
  const auto aps = Kq3log({"db", "query", "aps", "--db", Db()});
  fs::copy_file(log, File("copy.KQ3"));
  const auto again = Kq3log({"db", "import", log.string(), File("copy.KQ3").string(), "--db", Db()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Lines(again.out).size(), 2u);
  EXPECT_NE(again.out.find("copy.KQ3: already imported as walk"), std::string::npos) << again.out;
  EXPECT_EQ(dbtest::CountsIn(Db()), once);
  EXPECT_EQ(Kq3log({"db", "query", "aps", "--db", Db()}).out, aps.out);
}

// One survey session as the guide has it logged (logging ticked after the board identified
// itself, so no serial number in it): a fix, then beacons of two networks, appended to the log.
void AppendSession(const fs::path& log, int64_t start, double latitude) {
  logtest::SessionLog session(log);
  const logtest::Mac corp = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
  const logtest::Mac cafe = {0x02, 0xCA, 0xFE, 0x00, 0x00, 0x01};
  session.Message(4, {6}, start);
  for (int i = 0; i < 20; ++i) {
    const int64_t t = start + i;
    session.Message(7, logtest::GpsPayload(latitude + i * 1e-5, 5.12, 3.0, 7, t), t);
    session.Message(6, logtest::CapturePayload(static_cast<int8_t>(-40 - i), true, logtest::BeaconFrame(corp, "CORP", 6, true, 0x6E)), t);
    session.Message(6, logtest::CapturePayload(static_cast<int8_t>(-60 + i), true, logtest::BeaconFrame(cafe, "CAFE", 6, false, 0x6E)), t);
  }
}

// The frames `rogues` counts for an address.
int64_t FramesOf(const std::string& db, const std::string& address, const fs::path& emptyList) {
  std::ofstream(emptyList) << "0\n";
  const auto run = Kq3log({"db", "query", "rogues", "--auth", emptyList.string(), "--db", db, "--format", "json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const auto& row : nlohmann::json::parse(run.out)) {
    if (row["address"] == address) return row["frames"].get<int64_t>();
  }
  return 0;
}

TEST_F(DbImport, EachSessionOfALogIsImportedOnceWhateverFileHoldsIt) {
  const fs::path log = File("LOG.KQ3");
  const int64_t t = logtest::SESSION_START;
  AppendSession(log, t, 52.09);
  fs::copy_file(log, File("first-alone.KQ3"));
  const auto first = Kq3log({"db", "import", log.string(), "--db", Db(), "--unit", "UNIT-7"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const int64_t oneSession = dbtest::CountsIn(Db()).observations;
  EXPECT_EQ(oneSession, 40);

  // The analyzer logs on into the same file: the next import adds the new session alone.
  AppendSession(log, t + 3600, 52.10);
  const auto second = Kq3log({"db", "import", log.string(), "--db", Db(), "--unit", "UNIT-7"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find(": 40 observations"), std::string::npos) << second.out;
  TableCounts both = dbtest::CountsIn(Db());
  EXPECT_EQ(both.walks, 2);
  EXPECT_EQ(both.observations, dbtest::CountsByDump(log).observations);
  EXPECT_EQ(FramesOf(Db(), "02A0B1C2D3E4", File("auth.lst")), 40) << "a session counted twice";

  // The same sessions in any file add nothing: the log again, a copy, the first session alone,
  // the second alone (the header and its bytes).
  std::vector<uint8_t> secondAlone = logtest::ReadBytes(log);
  const std::vector<uint8_t> firstBytes = logtest::ReadBytes(File("first-alone.KQ3"));
  secondAlone.erase(secondAlone.begin() + 6, secondAlone.begin() + static_cast<std::ptrdiff_t>(firstBytes.size()));
  logtest::WriteBytes(File("second-alone.KQ3"), secondAlone);
  fs::copy_file(log, File("copy.KQ3"));
  for (const char* name : {"LOG.KQ3", "copy.KQ3", "first-alone.KQ3", "second-alone.KQ3"}) {
    const auto again = Kq3log({"db", "import", File(name).string(), "--db", Db()});
    EXPECT_EQ(again.exitCode, 0) << name << ": " << again.err;
    EXPECT_NE(again.out.find("already imported as walk"), std::string::npos) << name << ": " << again.out;
  }
  EXPECT_EQ(dbtest::CountsIn(Db()), both);

  // A log cleared on the analyzer and logged anew is new, even where it starts as the old did.
  fs::remove(log);
  AppendSession(log, t + 7200, 52.11);
  const auto cleared = Kq3log({"db", "import", log.string(), "--db", Db()});
  ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
  EXPECT_EQ(dbtest::CountsIn(Db()).observations, 3 * oneSession);

  // Each walk knows its unit, times and place.
  const auto walks = nlohmann::json::parse(Kq3log({"db", "query", "walks", "--db", Db(), "--format", "json"}).out);
  ASSERT_EQ(walks.size(), 3u);
  EXPECT_EQ(walks[0]["unit"], "UNIT-7");
  EXPECT_EQ(walks[1]["unit"], "UNIT-7");
  EXPECT_EQ(walks[2]["unit"], "");
  EXPECT_EQ(walks[1]["first_time"], "2026-06-15T10:30:00Z");
  EXPECT_EQ(walks[1]["observations"], 40);
  EXPECT_NEAR(walks[1]["south"].get<double>(), 52.10, 1e-9);
  // The last frame was heard half a second after the last fix, the walk going on north.
  EXPECT_NEAR(walks[1]["north"].get<double>(), 52.100195, 1e-9);
  EXPECT_NEAR(walks[1]["west"].get<double>(), 5.12, 1e-9);
}

// A unit that names itself in its log is that unit, whatever --unit says.
TEST_F(DbImport, TheLogsOwnSerialNumberNamesTheUnit) {
  const fs::path log = File("session.KQ3");
  dbtest::WriteHandMadeSession(log);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db(), "--unit", "other"}).exitCode, 0);
  const auto walks = nlohmann::json::parse(Kq3log({"db", "query", "walks", "--db", Db(), "--format", "json"}).out);
  EXPECT_EQ(walks[0]["unit"], "KQ001");
}

// How a log can be damaged, and the byte at which the damage then lies.
struct DamageCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>& bytes, size_t& at);
};

constexpr DamageCase DAMAGES[] = {
    {"cut inside a record",
     [](std::vector<uint8_t>& bytes, size_t& at) {
       at = bytes.size() * 2 / 3;
       bytes.resize(at + 2);
     }},
    {"a byte overwritten",
     [](std::vector<uint8_t>& bytes, size_t& at) {
       at = bytes.size() / 2;
       bytes[at + 40] ^= 0x5A;
     }},
    {"garbage after the last record",
     [](std::vector<uint8_t>& bytes, size_t& at) {
       at = bytes.size();
       bytes.insert(bytes.end(), {0x06, 0xFF, 0xFF, 0x01});
     }},
};

TEST_F(DbImport, ADamagedLogIsImportedUpToTheDamage) {
  for (const DamageCase& c : DAMAGES) {
    const fs::path log = File(std::string(c.name) + ".KQ3");
    dbtest::WriteDriveWalk(log, 60);
    std::vector<uint8_t> bytes = logtest::ReadBytes(log);
    size_t roughly = 0;
    c.damage(bytes, roughly);
    logtest::WriteBytes(log, bytes);
    const std::string db = File(std::string(c.name) + ".sqlite").string();
    const auto run = Kq3log({"db", "import", log.string(), "--db", db});
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    const auto complaint = Lines(run.err);
    ASSERT_EQ(complaint.size(), 1u) << c.name << ": " << run.err;
    EXPECT_NE(complaint[0].find(": damaged at byte "), std::string::npos) << complaint[0];
    ExpectCountsAsDumpReads(dbtest::CountsIn(db), dbtest::CountsByDump(log), c.name);
    // The walk keeps where its log broke off.
    const auto walks = nlohmann::json::parse(Kq3log({"db", "query", "walks", "--db", db, "--format", "json"}).out);
    ASSERT_EQ(walks.size(), 1u);
    ASSERT_TRUE(walks[0]["damaged_at"].is_number()) << c.name;
    const int64_t at = walks[0]["damaged_at"];
    EXPECT_NE(complaint[0].find("byte " + std::to_string(at) + ":"), std::string::npos) << complaint[0];
    EXPECT_LE(at, static_cast<int64_t>(roughly)) << c.name;
    EXPECT_GT(at, static_cast<int64_t>(roughly) - 8200) << c.name;
  }
}

TEST_F(DbImport, ALogWithNothingInItImportsNothing) {
  const fs::path log = File("not-a-log.KQ3");
  std::ofstream(log) << "hello";
  const auto run = Kq3log({"db", "import", log.string(), "--db", Db()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_EQ(dbtest::CountsIn(Db()).walks, 0);
}

// The row counts straight from the file, as a reader after a crash would see them.
TableCounts CountsAfterCrash(const std::string& db, std::string& integrity) {
  sqlite3* handle = nullptr;
  TableCounts counts;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    integrity = "cannot open";
    sqlite3_close(handle);
    return counts;
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr);
  if (sqlite3_step(statement) == SQLITE_ROW) integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  return dbtest::CountsIn(db);
}

TEST_F(DbImport, AnImportKilledHalfwayLeavesTheDatabaseAsItWas) {
  const fs::path first = File("first.KQ3");
  dbtest::WriteDriveWalk(first, 60);
  ASSERT_EQ(Kq3log({"db", "import", first.string(), "--db", Db()}).exitCode, 0);
  const TableCounts before = dbtest::CountsIn(Db());
  const fs::path big = File("big.KQ3");
  dbtest::WriteLongLog(big, 48ull << 20);

  // Killed as soon as the import is seen writing: its write-ahead log has grown.
  const std::string program = kq3test::ProgramPath("kq3log").string();
  std::vector<std::string> args = {program, "db", "import", big.string(), "--db", Db()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  const fs::path wal = Db() + "-wal";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool ended = false;
  std::error_code ignored;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (fs::file_size(wal, ignored) > (4u << 20)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }

  std::string integrity;
  const TableCounts after = CountsAfterCrash(Db(), integrity);
  EXPECT_EQ(integrity, "ok");
  RecordProperty("outcome", ended ? "finished before the kill" : after.walks == before.walks ? "killed" : "killed after its commit");
  if (after.walks == before.walks) {
    EXPECT_EQ(after, before) << "the killed import left part of its log behind";
  } else {
    const dbtest::DumpCounts dump = dbtest::CountsByDump(big);
    EXPECT_EQ(after.walks, before.walks + 1);
    EXPECT_EQ(after.observations, before.observations + dump.observations);
    EXPECT_EQ(after.fixes, before.fixes + dump.fixes);
  }
  // The same log imports whole afterwards.
  const auto again = Kq3log({"db", "import", big.string(), "--db", Db()});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(dbtest::CountsIn(Db()).walks, before.walks + 1);
}

TEST_F(DbImport, RoguesAreTheAddressesHeardThatAreNotAuthorized) {
  const fs::path log = File("LOG.KQ3");
  dbtest::WriteDriveWalk(log, 60);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db()}).exitCode, 0);
  const std::set<std::string> heard = dbtest::ObservedAddresses(Db());
  // The analyzer's own list file: the count, then one entry per line.
  const fs::path auth = File("auth.lst");
  std::ofstream(auth) << "2\n02D000000001\n02D000000005\n";
  for (const char* format : {"json", "csv", "text"}) {
    const auto run = Kq3log({"db", "query", "rogues", "--auth", auth.string(), "--db", Db(), "--format", format});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> rogues;
    if (std::string(format) == "json") {
      for (const auto& row : nlohmann::json::parse(run.out)) {
        rogues.insert(row["address"].get<std::string>());
        EXPECT_TRUE(row["first_seen"].is_string());
        EXPECT_TRUE(row["latitude"].is_number()) << row.dump();
      }
    } else {
      const auto lines = Lines(run.out);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].rfind("address", 0), 0u) << lines[0];
      for (size_t i = 1; i < lines.size(); ++i) rogues.insert(lines[i].substr(0, 12));
    }
    std::set<std::string> expected = heard;
    expected.erase("02D000000001");
    expected.erase("02D000000005");
    EXPECT_EQ(rogues, expected) << format;
  }
}

TEST_F(DbImport, AnImportOnATerminalShowsItsProgress) {
  const fs::path log = File("long.KQ3");
  dbtest::WriteLongLog(log, 20ull << 20);
  int master = -1, terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  const std::string program = kq3test::ProgramPath("kq3log").string();
  std::vector<std::string> args = {program, "db", "import", log.string(), "--db", Db()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, terminal, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(terminal);
  // Read the terminal until the program has closed its side.
  std::string shown;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;
    char chunk[4096];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    shown.append(chunk, static_cast<size_t>(got));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(shown.find("kq3log [###"), std::string::npos) << shown;
  EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
  EXPECT_EQ(dbtest::CountsIn(Db()).walks, 1);
}

// Each wrong input: the words after kq3log, and what the one line must say.
struct BadInput {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

TEST_F(DbImport, BadInputGivesOneLineAndExitCodeTwo) {
  const fs::path log = File("LOG.KQ3");
  dbtest::WriteDriveWalk(log, 10);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", Db()}).exitCode, 0);
  std::ofstream(File("notes.txt")) << "these are notes, not a database\n";
  fs::create_directory(File("folder"));
  const std::string l = log.string();
  const BadInput cases[] = {
      {"missing log", {"db", "import", File("missing.KQ3").string(), "--db", Db()}, "missing.KQ3: No such file"},
      {"a log and a missing one", {"db", "import", l, File("gone.KQ3").string(), "--db", Db()}, "gone.KQ3"},
      {"database in a missing folder", {"db", "import", l, "--db", File("no/such/survey.sqlite").string()}, "cannot open"},
      {"not a database", {"db", "import", l, "--db", File("notes.txt").string()}, "not a database"},
      {"query of a missing database", {"db", "query", "aps", "--db", File("none.sqlite").string()}, "no such database"},
      {"bad URL", {"db", "query", "aps", "--db", "postgresql://kq3:s3cr3t-pw@[::1/survey"}, "postgresql://kq3:****@"},
      {"no server there", {"db", "query", "aps", "--db", "postgresql://kq3:s3cr3t-pw@127.0.0.1:1/survey?connect_timeout=5"}, "cannot connect"},
      {"password as parameter", {"db", "query", "aps", "--db", "postgresql:///survey?host=/nonexistent&password=s3cr3t-pw"}, "password=****"},
      {"missing auth list", {"db", "query", "rogues", "--auth", File("auth.lst").string(), "--db", Db()}, "cannot read the authorized list"},
      {"auth list is a folder", {"db", "query", "rogues", "--auth", File("folder").string(), "--db", Db()}, "cannot read the authorized list"},
      {"rogues without a list", {"db", "query", "rogues", "--db", Db()}, "needs --auth"},
      {"unknown question", {"db", "query", "everything", "--db", Db()}, "unknown question"},
      {"unknown format", {"db", "query", "aps", "--db", Db(), "--format", "xml"}, "--format"},
      {"no database", {"db", "import", l}, "needs --db"},
      {"unknown action", {"db", "export", "--db", Db()}, "unknown action"},
      {"map without a selection", {"db", "map", "--db", Db(), "--output", File("m.png").string()}, "--address, --ssid or --channel"},
      {"map of a bad address", {"db", "map", "--db", Db(), "--address", "nonsense", "--output", File("m.png").string()}, "MAC address"},
      {"map of channel 15", {"db", "map", "--db", Db(), "--channel", "15", "--output", File("m.png").string()}, "1 to 14"},
      {"map of an unknown form", {"db", "map", "--db", Db(), "--channel", "6", "--output", File("m.svg").string()}, "FILE.png"},
  };
  for (const BadInput& c : cases) {
    const auto run = Kq3log(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    const auto lines = Lines(run.err);
    EXPECT_EQ(lines.size(), 1u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos) << c.name << " shows the password: " << run.err;
    EXPECT_EQ(run.out.find("s3cr3t"), std::string::npos) << c.name;
  }
  // Nothing of the failed imports reached the database.
  EXPECT_EQ(dbtest::CountsIn(Db()).walks, 1);
}

}  // namespace
