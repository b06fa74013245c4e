// Wireshark export against a real peer: real captures, replayed as the board delivers them and
// logged by the analyzer's own writer, go through `kq3log pcap`, and tshark must read from the
// export what it read from the original files (their expected.json): addresses, SSIDs, DS
// channels, privacy bits, levels, rates, the channel and the damaged-frame flag; and each packet
// carries the time of its time stamp.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board_sessions.h"
#include "original_frames.h"
#include "support/analyzer_process.h"
#include "tshark_fields.h"

namespace {

namespace fs = std::filesystem;

class PcapExport : public testing::TestWithParam<std::string> {};

TEST_P(PcapExport, TsharkReadsWhatTheOriginalHeld) {
  const auto tshark = logtest::FindTshark();
  if (!tshark) GTEST_SKIP() << "tshark is not installed (scripts/setup installs it)";

  const std::string name = GetParam();
  kq3test::TempFolder folder;
  const fs::path log = folder.Path() / "LOG.KQ3";
  const fs::path out = folder.Path() / "export.pcap";
  const logtest::PcapSession session = logtest::WritePcapSession(KQ3_TESTDATA_DIR "/pcap/" + name + ".pcap", log);
  ASSERT_TRUE(session.error.empty()) << session.error;

  const kq3test::RunResult run = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  const auto exported = logtest::TsharkFields(*tshark, out, logtest::EXPORT_FIELDS, error);
  ASSERT_TRUE(error.empty()) << error;

  size_t sentByCapturer = 0;
  const auto heard = logtest::HeardOriginals(name, &sentByCapturer);
  EXPECT_EQ(sentByCapturer, session.skipped);
  ASSERT_EQ(exported.size(), heard.size());
  ASSERT_EQ(exported.size(), session.frames.size());
  for (size_t i = 0; i < exported.size(); ++i) {
    const std::string where = name + " frame " + logtest::AsField(heard[i]["frame.number"]);
    logtest::ExpectSameAsOriginal(exported[i], heard[i], where);
    EXPECT_EQ(std::stoll(exported[i].at("frame.time_epoch")), session.frames[i].epochSeconds) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(RealCaptures, PcapExport,
                         testing::Values("ssid-logger_beacons", "libtrace_10_packets_radiotap", "aircrack-ng_test1",
                                         "aircrack-ng_zn2i", "tcpdump_ieee802.11_exthdr", "tcpdump_ieee802.11_rx-stbc"),
                         [](const testing::TestParamInfo<std::string>& p) {
                           std::string n = p.param;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

}  // namespace
