// The whole road against a real peer: real captures replayed by the virtual board into the running
// analyzer, logging switched on at its options screen, the analyzer's own "\LOG.KQ3" exported with
// `kq3log pcap`, and tshark reading the export as it read the originals. pcap_export_test covers
// the same road from the log file on.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analyzer_session.h"
#include "followed_export.h"
#include "logreader/log_reader.h"
#include "logreader/record_types.h"
#include "original_frames.h"
#include "session_log.h"
#include "support/analyzer_process.h"
#include "tshark_fields.h"

namespace {

namespace fs = std::filesystem;

constexpr char CAPTURE_FILE[] = "ssid-logger_beacons";

using logtest::CapturesLogged;
using logtest::EnableLogging;
using logtest::ReplayingBoard;

TEST(RoundTrip, ReplayedCapturesComeBackFromTheAnalyzersLog) {
  const auto tshark = logtest::FindTshark();
  ASSERT_TRUE(tshark) << "tshark is not installed (scripts/setup installs it)";
  kq3test::TempFolder folder;
  const fs::path link = folder.Path() / "board";
  ReplayingBoard board(fs::path(KQ3_TESTDATA_DIR "/pcap/") / (std::string(CAPTURE_FILE) + ".pcap"), link);
  ASSERT_TRUE(board.Started());
  ASSERT_TRUE(fs::exists(link)) << "the virtual board made no device";

  const fs::path root = folder.Path() / "root";
  kq3test::AnalyzerProcess analyzer(root, {"--port", link.string()});
  ASSERT_TRUE(analyzer.Started());
  EnableLogging(analyzer);
  if (HasFatalFailure()) return;

  // Logging starts somewhere in a pass of the replay and the last buffer is never flushed, so wait
  // for two passes' worth: one whole pass then lies inside the log.
  const auto heard = logtest::HeardOriginals(CAPTURE_FILE);
  const fs::path log = root / "LOG.KQ3";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (CapturesLogged(log) < 2 * heard.size() + 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  analyzer.Quit();
  ASSERT_GE(CapturesLogged(log), 2 * heard.size() + 1);

  const fs::path out = folder.Path() / "export.pcap";
  const auto run = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  const auto exported = logtest::TsharkFields(*tshark, out, logtest::EXPORT_FIELDS, error);
  ASSERT_TRUE(error.empty()) << error;

  // The first exported frame that starts a pass, then one whole pass in order.
  size_t start = 0;
  while (start + heard.size() <= exported.size() && !logtest::SameFrame(heard[0], exported[start])) ++start;
  ASSERT_LE(start + heard.size(), exported.size()) << "no whole pass of the replay in the log";
  for (size_t i = 0; i < heard.size(); ++i) {
    logtest::ExpectSameAsOriginal(exported[start + i], heard[i],
                                  std::string(CAPTURE_FILE) + " frame " + logtest::AsField(heard[i]["frame.number"]));
  }
}

// `kq3log pcap --follow` beside the running analyzer: frames the analyzer logs after the export
// started come out of it, and after SIGINT the export is a whole pcap that tshark reads to its end,
// the same bytes as the start of the export of the finished log.
TEST(RoundTrip, FollowedExportDeliversFramesLoggedAfterItStarted) {
  const auto tshark = logtest::FindTshark();
  ASSERT_TRUE(tshark) << "tshark is not installed (scripts/setup installs it)";
  kq3test::TempFolder folder;
  const fs::path link = folder.Path() / "board";
  ReplayingBoard board(fs::path(KQ3_TESTDATA_DIR "/pcap/") / (std::string(CAPTURE_FILE) + ".pcap"), link);
  ASSERT_TRUE(board.Started());
  ASSERT_TRUE(fs::exists(link)) << "the virtual board made no device";
  const fs::path root = folder.Path() / "root";
  kq3test::AnalyzerProcess analyzer(root, {"--port", link.string()});
  ASSERT_TRUE(analyzer.Started());
  EnableLogging(analyzer);
  if (HasFatalFailure()) return;
  const fs::path log = root / "LOG.KQ3";
  ASSERT_TRUE(logtest::WaitFor([&] { return CapturesLogged(log) > 0; }, 60000)) << "the analyzer logged nothing";

  const fs::path out = folder.Path() / "followed.pcap";
  logtest::FollowedExport follow({"pcap", "--follow", log.string(), "-"}, out);
  ASSERT_TRUE(follow.Started());
  // Every capture the log holds by now; an export can hold no more frames than that.
  const int loggedAtStart = static_cast<int>(CapturesLogged(log));
  const auto framesOut = [&] { return logtest::CountPcapPackets(logtest::ReadBytes(out)); };
  EXPECT_TRUE(logtest::WaitFor([&] { return framesOut() > loggedAtStart + 20; }, 60000))
      << framesOut() << " frames, " << loggedAtStart << " logged at the start; " << follow.Stderr();
  follow.Signal(SIGINT);
  ASSERT_EQ(follow.Wait(10000), 0) << follow.Stderr();
  EXPECT_EQ(follow.Stderr(), "");

  std::string error;
  const auto frames = logtest::TsharkFields(*tshark, out, {"frame.number"}, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(static_cast<int>(frames.size()), framesOut());

  analyzer.Quit();
  const fs::path whole = folder.Path() / "whole.pcap";
  const auto run = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), whole.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<uint8_t> followed = logtest::ReadBytes(out);
  const std::vector<uint8_t> all = logtest::ReadBytes(whole);
  ASSERT_LE(followed.size(), all.size());
  EXPECT_TRUE(std::equal(followed.begin(), followed.end(), all.begin())) << "the followed export is not the log's start";
}

}  // namespace
