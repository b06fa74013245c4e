// A session replayed from the analyzer's own capture log: real captures go through the analyzer
// with logging on, its "\LOG.KQ3" is played back by the replaying board into a fresh analyzer,
// and the second analyzer's access point table (its records in order) and frame counters come out
// as the first one's did.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "analyzer_loop.h"
#include "boardsim/engine/board_engine.h"
#include "boardsim/engine/log_replay_board.h"
#include "boardsim/replay/pcap_replay.h"
#include "record/capture_log.h"

namespace boardsim {
namespace {

// The frame counts of the receiver state that the table comes with.
struct Counters {
  std::uint32_t beacons, management, control, data, sum;
  int tunedChannel;
  friend bool operator==(const Counters&, const Counters&) = default;
};

Counters CountersOf(const model::ReceiverState& s) {
  const model::Measurements& m = s.Measured();
  return {m.beaconFrames.load(), m.managementFrames.load(), m.controlFrames.load(), m.dataFrames.load(),
          m.channelFramesSum.load(), static_cast<int>(m.tunedChannel.load())};
}

std::ostream& operator<<(std::ostream& out, const Counters& c) {
  return out << "beacons " << c.beacons << ", management " << c.management << ", control " << c.control << ", data "
             << c.data << ", all " << c.sum << ", channel " << c.tunedChannel;
}

struct Session {
  std::vector<std::pair<std::string, Heard>> table;
  Counters counters{};
};

// Runs `loop` in pieces until `done`, flushing the capture log after each as the main frame does
// whenever the dispatcher asks.
template <typename Done>
void RunLogging(AnalyzerLoop& loop, record::CaptureLog* log, const std::filesystem::path& file, Done done) {
  for (int piece = 0; piece < 2000 && !done(); ++piece) {
    loop.Run(100);
    if (log) log->FlushTo(file);
  }
  loop.Run(1000);  // what is still on its way
  if (log) log->FlushTo(file);
}

class ReplayedLog : public ::testing::TestWithParam<const char*> {
 protected:
  ReplayedLog() : dir_(::testing::TempDir() + "/replayed_log_" + std::to_string(getpid()) + "_" + GetParam()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~ReplayedLog() override { std::filesystem::remove_all(dir_); }

  // The capture replayed into an analyzer that logs everything it hears.
  Session Original(const std::filesystem::path& logFile) {
    PcapLoad load = LoadPcapReplay(std::string(KQ3_TESTDATA_DIR) + "/pcap/" + GetParam() + ".pcap", 1);
    EXPECT_TRUE(load) << load.Reason();
    if (!load) return {};
    ReplaySettings replay;
    replay.frames = std::move(load->frames);
    replay.fast = true;
    Scenario quiet;
    quiet.lineNoise = {0, 0};
    BoardEngine engine(quiet, EngineSettings{1, 1781000000}, std::move(replay));
    record::CaptureLog log(1);
    AnalyzerLoop loop(engine, &log);
    loop.State().Switches().logEnabled = 1;
    loop.State().RequestFirmwareVersion();
    RunLogging(loop, &log, logFile, [&] { return engine.ReplayFinished(); });
    return {loop.TableInOrder(), CountersOf(loop.State())};
  }

  std::filesystem::path dir_;
};

TEST_P(ReplayedLog, FillsTheTableAsTheOriginalSessionDid) {
  const std::filesystem::path file = dir_ / "LOG.KQ3";
  const Session original = Original(file);
  // Some captures hold no beacon on its own channel, and so leave the table empty; all of them
  // are counted.
  ASSERT_GT(original.counters.sum, 0u) << "the original analyzer heard nothing";

  auto open = LogReplay::Open(file.string());
  const std::string error = open.Reason();
  std::unique_ptr<LogReplay> log = open ? std::move(*open) : nullptr;
  ASSERT_TRUE(log) << error;
  std::vector<std::string> notices;
  LogReplayBoard board(std::move(log), {"3.61", "VB0001", false, false},
                       [&](const std::string& line) { notices.push_back(line); });
  AnalyzerLoop loop(board);
  loop.State().RequestFirmwareVersion();
  RunLogging(loop, nullptr, file, [&] { return board.Finished(); });

  EXPECT_TRUE(board.HandshakeDone());
  EXPECT_EQ(loop.TableInOrder(), original.table);
  EXPECT_EQ(CountersOf(loop.State()), original.counters);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("replayed to its end"), std::string::npos) << notices[0];
}

INSTANTIATE_TEST_SUITE_P(RealCaptures, ReplayedLog,
                         ::testing::Values("aircrack-ng_test1", "aircrack-ng_zn2i", "libtrace_10_packets_radiotap",
                                           "ssid-logger_beacons", "tcpdump_ieee802.11_exthdr",
                                           "tcpdump_ieee802.11_rx-stbc"),
                         [](const ::testing::TestParamInfo<const char*>& capture) {
                           std::string name = capture.param;
                           for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace boardsim
