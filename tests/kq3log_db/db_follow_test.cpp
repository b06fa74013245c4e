// A team surveying into one database as it goes: three virtual boards, three analyzers logging
// at once, and three `kq3log db import --follow` feeding one real PostgreSQL server, which is
// restarted in the middle. Afterwards every unit's log is in the database exactly once: as many
// observations as `kq3log dump` reads from it, none lost in the restart, none stored twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>

#include "analyzer_session.h"
#include "db_test_support.h"
#include "postgres_server.h"
#include "session_log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* CAPTURES[] = {"ssid-logger_beacons", "aircrack-ng_test1", "aircrack-ng_zn2i"};

// A follower, run as a user runs it, ended with SIGTERM as a user would end it.
class Follower {
 public:
  Follower(const fs::path& log, const std::string& db, const std::string& unit) {
    const std::string program = kq3test::ProgramPath("kq3log").string();
    std::vector<std::string> args = {program, "db", "import", "--follow", log.string(), "--db", db, "--unit", unit};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Follower() {
    if (pid_ > 0) Stop();
  }
  bool Started() const { return pid_ > 0; }
  // The exit code after SIGTERM, or -1 when it did not end by itself within `wait`.
  int Stop(std::chrono::seconds wait = 10s) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

struct Unit {
  std::unique_ptr<logtest::ReplayingBoard> board;
  std::unique_ptr<kq3test::AnalyzerProcess> analyzer;
  fs::path log;
  std::unique_ptr<Follower> follower;
};

int64_t ObservationsFrom(const std::string& db, const fs::path& log) {
  auto opened = kq3db::OpenSurveyDb(db);
  EXPECT_TRUE(opened) << opened.Reason();
  if (!opened) return -1;
  int64_t count = -1;
  const sys::Status read = (*opened)->Execute(
      "SELECT COUNT(*) FROM observations o JOIN walks w ON w.id = o.walk_id WHERE w.source = ?", {log.string()},
      [&count](const kq3db::Row& row) {
        count = std::get<int64_t>(row.at(0));
        return false;
      });
  EXPECT_TRUE(read) << read.Reason();
  return count;
}

TEST(LiveImport, ThreeUnitsFollowIntoOneServerThroughItsRestart) {
  dbtest::PostgresServer& server = dbtest::SharedPostgres();
  ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  const std::string db = server.NewDatabase("team");
  ASSERT_FALSE(db.empty()) << server.Problem();
  kq3test::TempFolder folder;
  Unit units[std::size(CAPTURES)];
  for (size_t i = 0; i < std::size(CAPTURES); ++i) {
    const fs::path link = folder.Path() / ("board" + std::to_string(i));
    units[i].board = std::make_unique<logtest::ReplayingBoard>(
        fs::path(KQ3_TESTDATA_DIR "/pcap/") / (std::string(CAPTURES[i]) + ".pcap"), link);
    ASSERT_TRUE(units[i].board->Started());
    const fs::path root = folder.Path() / ("root" + std::to_string(i));
    units[i].log = root / "LOG.KQ3";
    units[i].analyzer = std::make_unique<kq3test::AnalyzerProcess>(root, std::vector<std::string>{"--port", link.string()});
    ASSERT_TRUE(units[i].analyzer->Started());
    logtest::EnableLogging(*units[i].analyzer);
    if (HasFatalFailure()) return;
  }
  // Each follower starts once its analyzer has begun the log.
  for (size_t i = 0; i < std::size(units); ++i) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (logtest::CapturesLogged(units[i].log) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_GT(logtest::CapturesLogged(units[i].log), 0u);
    units[i].follower = std::make_unique<Follower>(units[i].log, db, "UNIT-" + std::to_string(i));
    ASSERT_TRUE(units[i].follower->Started());
  }
  std::this_thread::sleep_for(3s);
  const int64_t before = ObservationsFrom(db, units[0].log);
  EXPECT_GT(before, 0) << "nothing committed within three seconds";
  ASSERT_TRUE(server.Restart()) << server.Problem();
  std::this_thread::sleep_for(4s);
  // The analyzers stop logging; the followers catch up with the logs' ends and are ended.
  for (Unit& unit : units) unit.analyzer->Quit();
  std::this_thread::sleep_for(3s);
  for (Unit& unit : units) EXPECT_EQ(unit.follower->Stop(), 0);

  for (size_t i = 0; i < std::size(units); ++i) {
    const dbtest::DumpCounts dump = dbtest::CountsByDump(units[i].log);
    EXPECT_GT(dump.observations, before) << CAPTURES[i];
    EXPECT_EQ(ObservationsFrom(db, units[i].log), dump.observations) << CAPTURES[i];
  }
  // Nothing is left half-made.
  const auto walks = dbtest::Kq3log({"db", "query", "walks", "--db", db, "--format", "json"});
  ASSERT_EQ(walks.exitCode, 0) << walks.err;
  EXPECT_EQ(walks.out.find("following "), std::string::npos) << "a walk kept its stand-in key: " << walks.out;
}

// A follower ended and started again goes on where its last commit left off, however long the
// piece committed so far; the log logged on meanwhile loses nothing.
TEST(LiveImport, AFollowerStartedAgainGoesOnFromItsLastCommit) {
  kq3test::TempFolder folder;
  const std::string db = (folder.Path() / "survey.sqlite").string();
  const fs::path log = folder.Path() / "LOG.KQ3";
  dbtest::WriteDriveWalk(log, 30);
  const fs::path more = folder.Path() / "more.KQ3";
  dbtest::WriteDriveWalk(more, 90);
  const std::vector<uint8_t> longer = logtest::ReadBytes(more);
  for (int round = 0; round < 3; ++round) {
    Follower follower(log, db, "UNIT-1");
    ASSERT_TRUE(follower.Started());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(follower.Stop(), 0) << "round " << round;
    // The analyzer logs on while nobody follows.
    std::vector<uint8_t> bytes = logtest::ReadBytes(log);
    bytes.insert(bytes.end(), longer.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                 longer.begin() + static_cast<std::ptrdiff_t>(std::min(longer.size(), bytes.size() + 5000)));
    logtest::WriteBytes(log, bytes);
  }
  Follower last(log, db, "UNIT-1");
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(last.Stop(), 0);
  EXPECT_EQ(ObservationsFrom(db, log), dbtest::CountsByDump(log).observations);
}

}  // namespace
