// The whole road with the real programs: real captures replayed by the virtual board into the
// running analyzer, its capture log switched on at the options screen, the analyzer's own
// "\LOG.KQ3" imported with `kq3log db import`, and the database then holding exactly the
// transmitters tshark read from the original capture (tests/data/pcap/NAME.fields.tsv).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "analyzer_session.h"
#include "db_test_support.h"

namespace {

namespace fs = std::filesystem;
// tshark's reading of the original: the transmitters of the frames the board hears (those with a
// signal level; the capturing interface's own frames have none) that arrived intact.
std::set<std::string> TransmittersTsharkSaw(const std::string& name) {
  std::ifstream in(KQ3_TESTDATA_DIR "/pcap/" + name + ".fields.tsv");
  std::string line;
  std::getline(in, line);
  std::map<std::string, size_t> column;
  {
    std::istringstream header(line);
    size_t i = 0;
    for (std::string field; std::getline(header, field, '\t');) column[field] = i++;
  }
  std::set<std::string> transmitters;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    fields.resize(column.size());
    const std::string& ta = fields[column.at("wlan.ta")];
    if (fields[column.at("radiotap.dbm_antsignal")].empty() || ta.empty() || fields[column.at("radiotap.flags.badfcs")] == "1") {
      continue;
    }
    std::string text;
    for (char c : ta) {
      if (c != ':') text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    transmitters.insert(text);
  }
  return transmitters;
}

class RealRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RealRoundTrip, TheDatabaseHoldsTheTransmittersOfTheCapture) {
  const std::string name = GetParam();
  const std::set<std::string> seen = TransmittersTsharkSaw(name);
  ASSERT_FALSE(seen.empty());
  kq3test::TempFolder folder;
  const fs::path link = folder.Path() / "board";
  logtest::ReplayingBoard board(fs::path(KQ3_TESTDATA_DIR "/pcap/") / (name + ".pcap"), link);
  ASSERT_TRUE(board.Started());
  ASSERT_TRUE(fs::exists(link)) << "the virtual board made no device";

  const fs::path root = folder.Path() / "root";
  const fs::path log = root / "LOG.KQ3";
  {
    kq3test::AnalyzerProcess analyzer(root, {"--port", link.string()});
    ASSERT_TRUE(analyzer.Started());
    logtest::EnableLogging(analyzer);
    if (HasFatalFailure()) return;
    // Logging starts somewhere in a pass of the replay; any run of as many captures as the pass
    // holds has every frame of it once.
    size_t wanted = 0;
    std::ifstream rows(KQ3_TESTDATA_DIR "/pcap/" + name + ".fields.tsv");
    for (std::string row; std::getline(rows, row);) ++wanted;
    --wanted;  // the header
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (logtest::CapturesLogged(log) < wanted && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    analyzer.Quit();
    ASSERT_GE(logtest::CapturesLogged(log), wanted);
  }

  const std::string db = (folder.Path() / "survey.sqlite").string();
  const auto run = dbtest::Kq3log({"db", "import", log.string(), "--db", db});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dbtest::ObservedAddresses(db), seen);
  const auto counts = dbtest::CountsIn(db);
  const auto dump = dbtest::CountsByDump(log);
  EXPECT_EQ(counts.observations, dump.observations);
  EXPECT_EQ(counts.accessPoints, static_cast<int64_t>(dump.accessPoints.size()));
}

INSTANTIATE_TEST_SUITE_P(Captures, RealRoundTrip, testing::Values("ssid-logger_beacons", "aircrack-ng_test1"));

}  // namespace
