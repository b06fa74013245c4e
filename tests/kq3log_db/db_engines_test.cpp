// The same survey on both engines: logs imported into an SQLite file and into a real PostgreSQL
// 15 server (started by this program, as an unprivileged user, on a scratch folder) give the same
// counts, the same answers to every question in every format, and the same maps. Without the
// server these tests fail: scripts/setup installs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "board_sessions.h"
#include "db_test_support.h"
#include "postgres_server.h"
#include "session_log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using dbtest::Kq3log;
using dbtest::Lines;

constexpr const char* PCAPS[] = {"ssid-logger_beacons", "aircrack-ng_test1", "aircrack-ng_zn2i"};

class BothEngines : public testing::Test {
 protected:
  void SetUp() override {
    const dbtest::PostgresServer& server = dbtest::SharedPostgres();
    ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  }

  // The drive walk, three replayed captures and a damaged copy of the walk.
  std::vector<std::string> WriteLogs() {
    std::vector<std::string> logs;
    const fs::path drive = folder_.Path() / "drive.KQ3";
    dbtest::WriteDriveWalk(drive, 150);
    logs.push_back(drive.string());
    for (const char* pcap : PCAPS) {
      const fs::path log = folder_.Path() / (std::string(pcap) + ".KQ3");
      const auto session = logtest::WritePcapSession(fs::path(KQ3_TESTDATA_DIR "/pcap") / (std::string(pcap) + ".pcap"), log);
      EXPECT_TRUE(session.error.empty()) << session.error;
      logs.push_back(log.string());
    }
    const fs::path session = folder_.Path() / "session.KQ3";
    dbtest::WriteHandMadeSession(session);
    logs.push_back(session.string());
    const fs::path cut = folder_.Path() / "cut.KQ3";
    dbtest::WriteDriveWalk(cut, 40);
    std::vector<uint8_t> bytes = logtest::ReadBytes(cut);
    bytes.resize(bytes.size() - 3);
    logtest::WriteBytes(cut, bytes);
    logs.push_back(cut.string());
    return logs;
  }

  std::string Import(const std::vector<std::string>& logs, const std::string& db) {
    std::vector<std::string> args = {"db", "import"};
    args.insert(args.end(), logs.begin(), logs.end());
    args.insert(args.end(), {"--db", db});
    const auto run = Kq3log(args);
    EXPECT_EQ(run.exitCode, 0) << db << ": " << run.err;
    return run.out;
  }

  kq3test::TempFolder folder_;
};

TEST_F(BothEngines, GiveTheSameAnswers) {
  const std::vector<std::string> logs = WriteLogs();
  const std::string sqlite = (folder_.Path() / "survey.sqlite").string();
  const std::string postgres = dbtest::SharedPostgres().NewDatabase("same_answers");
  ASSERT_FALSE(postgres.empty()) << dbtest::SharedPostgres().Problem();
  EXPECT_EQ(Import(logs, sqlite), Import(logs, postgres));
  // A second round adds nothing on either.
  const std::string again = Import(logs, postgres);
  EXPECT_EQ(Lines(again).size(), logs.size());
  EXPECT_EQ(again.find("observations"), std::string::npos) << again;

  const kq3db::TableCounts counts = dbtest::CountsIn(sqlite);
  EXPECT_EQ(dbtest::CountsIn(postgres), counts);
  EXPECT_EQ(counts.walks, static_cast<int64_t>(logs.size()));
  EXPECT_GT(counts.observations, 1000);

  const fs::path auth = folder_.Path() / "auth.lst";
  std::ofstream(auth) << "3\n02D000000001\n02D000000003\nLAB1\n";
  const std::vector<std::vector<std::string>> questions = {
      {"aps"}, {"walks"}, {"rogues", "--auth", auth.string()}};
  for (const auto& question : questions) {
    for (const char* format : {"text", "csv", "json"}) {
      std::vector<std::string> args = {"db", "query"};
      args.insert(args.end(), question.begin(), question.end());
      args.insert(args.end(), {"--format", format, "--db"});
      auto onSqlite = args, onPostgres = args;
      onSqlite.push_back(sqlite);
      onPostgres.push_back(postgres);
      const auto a = Kq3log(onSqlite), b = Kq3log(onPostgres);
      ASSERT_EQ(a.exitCode, 0) << a.err;
      ASSERT_EQ(b.exitCode, 0) << b.err;
      EXPECT_GT(Lines(a.out).size(), 3u) << question[0] << " " << format;
      EXPECT_EQ(a.out, b.out) << question[0] << " " << format;
    }
  }
  // The band sweeps' samples come back byte for byte from both.
  std::vector<kq3db::Blob> samples[2];
  for (int engine = 0; engine < 2; ++engine) {
    auto opened = kq3db::OpenSurveyDb(engine == 0 ? sqlite : postgres);
    ASSERT_TRUE(opened) << opened.Reason();
    const auto& db = *opened;
    ASSERT_TRUE(db->Execute("SELECT samples FROM band_sweeps ORDER BY time, peak_mhz", {}, [&](const kq3db::Row& row) {
      samples[engine].push_back(std::get<kq3db::Blob>(row[0]));
      return true;
    }));
  }
  EXPECT_EQ(samples[0].size(), static_cast<size_t>(dbtest::SESSION_SWEEPS));
  EXPECT_EQ(samples[0], samples[1]);
  for (const char* output : {"cafe.geojson", "best.kml"}) {
    const fs::path a = folder_.Path() / (std::string("sqlite-") + output);
    const fs::path b = folder_.Path() / (std::string("postgres-") + output);
    const auto ra = Kq3log({"db", "map", "--db", sqlite, "--ssid", "CAFE-FREE", "--output", a.string()});
    const auto rb = Kq3log({"db", "map", "--db", postgres, "--ssid", "CAFE-FREE", "--output", b.string()});
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_EQ(logtest::ReadBytes(a), logtest::ReadBytes(b)) << output;
  }
}

TEST_F(BothEngines, PostgresHoldsWhatDumpReads) {
  const fs::path log = folder_.Path() / "drive.KQ3";
  dbtest::WriteDriveWalk(log, 150);
  const std::string postgres = dbtest::SharedPostgres().NewDatabase("dump_counts");
  ASSERT_FALSE(postgres.empty());
  Import({log.string()}, postgres);
  const dbtest::DumpCounts dump = dbtest::CountsByDump(log);
  const kq3db::TableCounts counts = dbtest::CountsIn(postgres);
  EXPECT_EQ(counts.observations, dump.observations);
  EXPECT_EQ(counts.fixes, dump.fixes);
  EXPECT_EQ(counts.bandSweeps, dump.bandSweeps);
  EXPECT_EQ(counts.accessPoints, static_cast<int64_t>(dump.accessPoints.size()));
  EXPECT_EQ(dbtest::ObservedAddresses(postgres), dump.addresses);
}

TEST_F(BothEngines, AnImportKilledHalfwayLeavesPostgresAsItWas) {
  const std::string postgres = dbtest::SharedPostgres().NewDatabase("killed_import");
  ASSERT_FALSE(postgres.empty());
  const fs::path first = folder_.Path() / "first.KQ3";
  dbtest::WriteDriveWalk(first, 60);
  Import({first.string()}, postgres);
  const kq3db::TableCounts before = dbtest::CountsIn(postgres);
  const fs::path big = folder_.Path() / "big.KQ3";
  dbtest::WriteLongLog(big, 48ull << 20);

  const std::string program = kq3test::ProgramPath("kq3log").string();
  std::vector<std::string> args = {program, "db", "import", big.string(), "--db", postgres};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // Killed as soon as the server is seen loading its rows.
  auto opened = kq3db::OpenSurveyDb(postgres);
  ASSERT_TRUE(opened) << opened.Reason();
  const auto& watcher = *opened;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false, copying = false;
  int status = 0;
  while (!copying && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    ASSERT_TRUE(watcher->Execute("SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE 'COPY observations%'", {},
                                 [&copying](const kq3db::Row& row) {
                                   copying = std::get<int64_t>(row[0]) > 0;
                                   return false;
                                 }));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  RecordProperty("outcome", ended ? "finished before the kill" : "killed while copying");
  const kq3db::TableCounts after = dbtest::CountsIn(postgres);
  if (after.walks == before.walks) {
    EXPECT_EQ(after, before) << "the killed import left part of its log behind";
  } else {
    EXPECT_EQ(after.observations, before.observations + dbtest::CountsByDump(big).observations);
  }
  // The same log imports whole afterwards.
  Import({big.string()}, postgres);
  EXPECT_EQ(dbtest::CountsIn(postgres).walks, before.walks + 1);
}

TEST_F(BothEngines, AServerErrorNamesNoPassword) {
  // The server knows no such database; the URL carries a password the message must not show.
  std::string url = dbtest::SharedPostgres().NewDatabase("password_check");
  ASSERT_FALSE(url.empty());
  url.replace(url.find("kq3@"), 4, "kq3:pa55word@");
  url.replace(url.find("/password_check"), 15, "/no_such_database");
  const auto run = Kq3log({"db", "query", "aps", "--db", url});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("no_such_database"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("pa55word"), std::string::npos) << run.err;
}

}  // namespace
