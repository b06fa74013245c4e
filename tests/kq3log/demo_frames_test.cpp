// The virtual board's made-up traffic as Wireshark reads it: a walk through the demo's office
// floor, logged as the analyzer logs it, exported with `kq3log pcap`, and read by tshark with the
// IPv4 and UDP checksums checked. Every frame that arrived intact must dissect without a
// malformed packet and without a warning or error: the board's data frames carry real LLC/SNAP,
// IPv4 and UDP, or are marked protected on protected networks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board_sessions.h"
#include "support/analyzer_process.h"
#include "tshark_fields.h"

namespace {

namespace fs = std::filesystem;
using kq3test::RunProgram;
using kq3test::RunResult;

constexpr int WALK_SECONDS = 120;

// Frames tshark finds fault with, one line each: number, expert messages, the dissector that
// gave up.
std::string FaultyFrames(const fs::path& tshark, const fs::path& pcap, std::string& error) {
  const RunResult r = RunProgram(
      tshark, {"-n", "-r", pcap.string(), "-o", "ip.check_checksum:TRUE", "-o", "udp.check_checksum:TRUE",
               "-Y", "radiotap.flags.badfcs == 0 && (_ws.malformed || _ws.expert.severity >= 0x00600000)", "-T", "fields",
               "-E", "occurrence=a", "-e", "frame.number", "-e", "_ws.expert.message", "-e", "_ws.malformed"},
      60000);
  if (r.exitCode != 0) error = "tshark failed: " + r.err;
  return r.out;
}

// How many intact frames carry what, to know the check saw the traffic it is about.
int CountFrames(const fs::path& tshark, const fs::path& pcap, const std::string& filter) {
  const RunResult r = RunProgram(tshark, {"-n", "-r", pcap.string(), "-o", "ip.check_checksum:TRUE", "-o", "udp.check_checksum:TRUE",
                                          "-Y", filter, "-T", "fields", "-e", "frame.number"},
                                 60000);
  return static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n'));
}

TEST(DemoFrames, WiresharkReadsEveryIntactFrameWithoutFault) {
  const auto tshark = logtest::FindTshark();
  ASSERT_TRUE(tshark) << "tshark is not installed (scripts/setup installs it)";
  kq3test::TempFolder folder;
  const fs::path log = folder.Path() / "LOG.KQ3";
  const std::string walk = logtest::WriteDemoWalk(KQ3_SCENARIO_DIR "/office.json", log, WALK_SECONDS);
  ASSERT_TRUE(walk.empty()) << walk;
  const fs::path pcap = folder.Path() / "demo.pcap";
  const RunResult run = RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), pcap.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const int openDatagrams = CountFrames(*tshark, pcap, "radiotap.flags.badfcs == 0 && udp && wlan.fc.protected == 0");
  EXPECT_GT(openDatagrams, 10) << "the walk has no open data frames to check";
  EXPECT_EQ(CountFrames(*tshark, pcap, "radiotap.flags.badfcs == 0 && ip.checksum.status == 1 && udp.checksum.status == 1"),
            openDatagrams)
      << "every intact datagram's IPv4 and UDP checksums are good";
  EXPECT_GT(CountFrames(*tshark, pcap, "radiotap.flags.badfcs == 0 && wlan.fc.type == 2 && wlan.fc.protected == 1"), 10)
      << "the walk has no protected data frames to check";
  std::string error;
  const std::string faults = FaultyFrames(*tshark, pcap, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(faults, "") << "frames tshark finds fault with (number, messages):\n" << faults;
}

}  // namespace
