// The survey database against what a careless or hostile user gives it: a device node where a map
// is to go, connection texts of every form (a password with '@', an upper-case scheme, a libpq
// connection string, a mistyped one), a database the user may only read, imports racing each
// other, positions off the globe, and a server that stops answering.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "db_test_support.h"
#include "postgres_server.h"
#include "session_log.h"
#include "test_frames.h"

namespace {

namespace fs = std::filesystem;
using dbtest::Kq3log;
using dbtest::Lines;

class HostileInput : public testing::Test {
 protected:
  fs::path File(const std::string& name) const { return folder_.Path() / name; }
  std::string Db() const { return File("survey.sqlite").string(); }

  // A log of the drive walk, imported into Db().
  fs::path ImportedWalk() {
    const fs::path log = File("LOG.KQ3");
    dbtest::WriteDriveWalk(log, 20);
    const auto run = Kq3log({"db", "import", log.string(), "--db", Db()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return log;
  }

  kq3test::TempFolder folder_;
};

bool IsCharacterDevice(const fs::path& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && S_ISCHR(s.st_mode);
}

TEST_F(HostileInput, AMapNeverReplacesADeviceNode) {
  ImportedWalk();
  // The test's own node (the null device's numbers), never the machine's /dev/null.
  const fs::path device = File("device");
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "mknod needs root: " << std::strerror(errno);
  for (const char* extension : {".png", ".geojson", ".kml"}) {
    const fs::path path = File(std::string("map") + extension);
    ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const auto run = Kq3log({"db", "map", "--db", Db(), "--ssid", "CAFE-FREE", "--output", path.string()});
    EXPECT_EQ(run.exitCode, 1) << extension << ": " << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    EXPECT_TRUE(IsCharacterDevice(path)) << extension << " replaced the device node";
  }
  EXPECT_TRUE(IsCharacterDevice(device));
}

// A connection text must reach libpq as libpq reads it, or be refused: never become a local file.
TEST_F(HostileInput, EveryFormOfConnectionTextReachesTheServerOrIsRefused) {
  dbtest::PostgresServer& server = dbtest::SharedPostgres();
  ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  ASSERT_FALSE(server.NewDatabase("forms").empty()) << server.Problem();
  const fs::path log = File("LOG.KQ3");
  dbtest::WriteDriveWalk(log, 10);
  const std::string socket = server.SocketFolder().string();
  const std::string port = std::to_string(server.Port());
  const std::string upperCaseUrl = "POSTGRESQL://kq3@/forms?host=" + socket + "&port=" + port;
  const std::string keywords = "host=" + socket + " port=" + port + " dbname=forms user=kq3 password=s3cr3t-pw";
  // The first import lands, the second finds it there: both reached the same server.
  for (const std::string& target : {upperCaseUrl, keywords}) {
    const auto run = Kq3log({"db", "import", log.string(), "--db", target});
    EXPECT_EQ(run.exitCode, 0) << target << ": " << run.err;
    EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("s3cr3t"), std::string::npos) << run.out;
  }
  EXPECT_EQ(dbtest::CountsIn(upperCaseUrl).walks, 1);

  struct Refused {
    const char* name;
    std::string target;
    const char* says;
  };
  const Refused cases[] = {
      {"'@' in the password", "postgresql://kq3:s3cr3t@pw@" + socket + "/forms", "%40"},
      {"mistyped keyword", "host=" + socket + " pasword=s3cr3t-pw dbname=forms", "connection string"},
      {"unclosed quote", "host='" + socket + " password=s3cr3t-pw", "connection string"},
      {"upper-case URL that libpq cannot read", "POSTGRES://kq3:s3cr3t-pw@[::1/forms", "postgres://kq3:****@"},
  };
  for (const Refused& c : cases) {
    const auto run = Kq3log({"db", "import", log.string(), "--db", c.target});
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos) << c.name << " shows the password: " << run.err;
    EXPECT_EQ(run.out.find("s3cr3t"), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(c.target)) << c.name << " became a local file";
  }
  // A server's refusal of a password with '@' written as %40 names no part of it.
  const auto run = Kq3log({"db", "query", "walks", "--db",
                           "postgresql://kq3:s3cr3t%40pw@/no_such_db?host=" + socket + "&port=" + port});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("no_such_db"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("s3cr3t"), std::string::npos) << run.err;
}

TEST_F(HostileInput, AReadOnlyDatabaseCanBeQueriedAndMapped) {
  ASSERT_TRUE(kq3test::UnprivilegedUserCanRun({kq3test::ProgramPath("kq3log")}));
  ImportedWalk();
  // The file and its folder belong to the test, 0644 and 0755: another user may read, not write.
  ::chmod(Db().c_str(), 0644);
  ::chmod(folder_.Path().c_str(), 0755);
  const struct stat before = [&] {
    struct stat s {};
    ::stat(Db().c_str(), &s);
    return s;
  }();
  kq3test::TempFolder out;
  kq3test::HandToUnprivilegedUser(out.Path());
  const std::string map = (out.Path() / "cafe.geojson").string();
  const std::vector<std::vector<std::string>> commands = {
      {"db", "query", "walks", "--db", Db()},
      {"db", "query", "aps", "--db", Db(), "--format", "json"},
      {"db", "map", "--db", Db(), "--ssid", "CAFE-FREE", "--output", map},
  };
  const std::string id = std::to_string(kq3test::UNPRIVILEGED_ID);
  for (const auto& command : commands) {
    std::vector<std::string> args = {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--",
                                     kq3test::ProgramPath("kq3log").string()};
    args.insert(args.end(), command.begin(), command.end());
    const auto run = geteuid() == 0 ? kq3test::RunProgram("/usr/bin/setpriv", args) : Kq3log(command);
    EXPECT_EQ(run.exitCode, 0) << command[1] << " " << command[2] << ": " << run.err;
    EXPECT_GT(run.out.size(), 0u);
  }
  EXPECT_TRUE(fs::exists(map));
  struct stat after {};
  ::stat(Db().c_str(), &after);
  EXPECT_EQ(after.st_mtime, before.st_mtime) << "reading wrote to the database";
  EXPECT_FALSE(fs::exists(Db() + "-wal"));
}

TEST_F(HostileInput, APostgresRoleThatMayOnlySelectCanQueryAndMap) {
  dbtest::PostgresServer& server = dbtest::SharedPostgres();
  ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  const std::string url = server.NewDatabase("select_only");
  ASSERT_FALSE(url.empty()) << server.Problem();
  const fs::path log = File("LOG.KQ3");
  dbtest::WriteDriveWalk(log, 20);
  ASSERT_EQ(Kq3log({"db", "import", log.string(), "--db", url}).exitCode, 0);
  for (const char* sql : {"CREATE ROLE reader LOGIN", "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader"}) {
    ASSERT_EQ(server.Run("select_only", sql), "") << sql;
  }
  std::string reader = url;
  reader.replace(reader.find("kq3@"), 4, "reader@");
  const auto asOwner = Kq3log({"db", "query", "aps", "--db", url});
  const auto asReader = Kq3log({"db", "query", "aps", "--db", reader});
  EXPECT_EQ(asReader.exitCode, 0) << asReader.err;
  EXPECT_EQ(asReader.out, asOwner.out);
  const auto map = Kq3log({"db", "map", "--db", reader, "--ssid", "CAFE-FREE", "--output", File("m.png").string()});
  EXPECT_EQ(map.exitCode, 0) << map.err;
  // An import needs more than reading, and says so in one line.
  const auto import = Kq3log({"db", "import", log.string(), "--db", reader});
  EXPECT_EQ(import.exitCode, 2) << import.err;
  EXPECT_EQ(Lines(import.err).size(), 1u) << import.err;
}

// Imports started at once, of the same log and of different ones, into a new SQLite file and into
// PostgreSQL: every one ends with 0 and each log is in the database once.
TEST_F(HostileInput, ImportsRacingEachOtherAllSucceedWithOneCopyEach) {
  dbtest::PostgresServer& server = dbtest::SharedPostgres();
  ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  const std::string postgres = server.NewDatabase("racing");
  ASSERT_FALSE(postgres.empty()) << server.Problem();
  const fs::path same = File("same.KQ3");
  dbtest::WriteDriveWalk(same, 20);
  const fs::path other = File("other.KQ3");
  dbtest::WriteHandMadeSession(other);
  constexpr int RACERS = 8;
  for (const std::string& db : {Db(), postgres}) {
    std::vector<std::future<kq3test::RunResult>> racers;
    for (int i = 0; i < RACERS; ++i) {
      const fs::path log = i % 4 == 3 ? other : same;
      racers.push_back(std::async(std::launch::async, [log, db] {
        return Kq3log({"db", "import", log.string(), "--db", db});
      }));
    }
    for (auto& racer : racers) {
      const auto run = racer.get();
      EXPECT_EQ(run.exitCode, 0) << db << ": " << run.err;
    }
    const kq3db::TableCounts counts = dbtest::CountsIn(db);
    EXPECT_EQ(counts.walks, 2) << db;
    EXPECT_EQ(counts.observations, dbtest::CountsByDump(same).observations + dbtest::CountsByDump(other).observations)
        << db;
  }
}

TEST_F(HostileInput, PositionsOffTheGlobeAreLeftOutAndMapsStayOnIt) {
  const fs::path log = File("LOG.KQ3");
  {
    logtest::SessionLog session(log);
    const int64_t t = logtest::SESSION_START;
    const logtest::Mac ap = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};
    auto beacon = [&](int8_t level, int64_t at) {
      session.Message(6, logtest::CapturePayload(level, true, logtest::BeaconFrame(ap, "EDGE", 6, false, 0x6E)), at);
    };
    session.Message(4, {6}, t);
    // Damage that still parses: far past the poles and the antimeridian.
    session.Message(7, logtest::GpsPayload(596.0, 10.0, 0, 7, t), t);
    beacon(-50, t + 1);
    session.Message(7, logtest::GpsPayload(10.0, -596.0, 0, 7, t + 2), t + 2);
    beacon(-51, t + 3);
    // The edges themselves are places: the pole on the antimeridian, and a step from it. A map's
    // blank margin around them would lie past both.
    session.Message(7, logtest::GpsPayload(90.0, 180.0, 0, 7, t + 4), t + 4);
    beacon(-52, t + 5);
    session.Message(7, logtest::GpsPayload(89.9999, 179.9998, 0, 7, t + 6), t + 6);
    beacon(-53, t + 7);
  }
  const auto run = Kq3log({"db", "import", log.string(), "--db", Db()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("2 GPS reports with a position off the globe left out"), std::string::npos) << run.err;
  auto opened = kq3db::OpenSurveyDb(Db());
  ASSERT_TRUE(opened) << opened.Reason();
  int placed = 0, unplaced = 0;
  ASSERT_TRUE((*opened)->Execute("SELECT latitude, longitude FROM observations", {}, [&](const kq3db::Row& row) {
    if (std::holds_alternative<std::monostate>(row[0])) {
      ++unplaced;
    } else {
      ++placed;
      EXPECT_LE(std::fabs(std::get<double>(row[0])), 90.0);
      EXPECT_LE(std::fabs(std::get<double>(row[1])), 180.0);
    }
    return true;
  }));
  EXPECT_EQ(placed, 2);
  EXPECT_EQ(unplaced, 2);
  for (const char* name : {"edge.geojson", "edge.kml", "edge.png"}) {
    const auto map = Kq3log({"db", "map", "--db", Db(), "--ssid", "EDGE", "--output", File(name).string()});
    EXPECT_EQ(map.exitCode, 0) << name << ": " << map.err;
  }
  const nlohmann::json cells = nlohmann::json::parse(std::ifstream(File("edge.geojson")));
  ASSERT_GT(cells["features"].size(), 0u);
  for (const auto& feature : cells["features"]) {
    for (const auto& corner : feature["geometry"]["coordinates"][0]) {
      EXPECT_LE(std::fabs(corner[0].get<double>()), 180.0) << corner;
      EXPECT_LE(std::fabs(corner[1].get<double>()), 90.0) << corner;
    }
  }
}

// A server that stops answering (here: every process of it stopped with SIGSTOP) fails the work within the timeout,
// in one line, with the database's exit code.
TEST_F(HostileInput, AServerThatStopsAnsweringIsGivenUpAfterTheTimeout) {
  dbtest::PostgresServer& server = dbtest::SharedPostgres();
  ASSERT_TRUE(server.Problem().empty()) << server.Problem();
  const std::string url = server.NewDatabase("silent");
  ASSERT_FALSE(url.empty()) << server.Problem();
  auto opened = kq3db::OpenSurveyDb(url, {kq3db::DbAccess::Import, 2});
  ASSERT_TRUE(opened) << opened.Reason();
  server.Freeze(true);
  const auto start = std::chrono::steady_clock::now();
  const sys::Status asked = (*opened)->Execute("SELECT COUNT(*) FROM walks", {});
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto run = Kq3log({"db", "query", "walks", "--db", url, "--timeout", "2"});
  const double connectWaited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - waited;
  server.Freeze(false);
  EXPECT_FALSE(asked);
  EXPECT_NE(asked.Reason().find("did not answer within 2 s"), std::string::npos) << asked.Reason();
  EXPECT_LT(waited, 6.0);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("did not answer within 2 s"), std::string::npos) << run.err;
  EXPECT_LT(connectWaited, 10.0);
}

}  // namespace
