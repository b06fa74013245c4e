// A real capture streamed into `kq3-radio --pcap -` and on into the real analyzer: the station
// list, the usage counters and the air-time counters are what tshark reads from the same file.
#include <gtest/gtest.h>

#include "radio/radio_e2e.h"

namespace radiotest {
namespace {

class PcapStream : public ::testing::TestWithParam<const char*> {
 protected:
  kq3test::TempFolder folder_;
};

TEST_P(PcapStream, AnalyzerShowsWhatTsharkReads) {
  const PcapFile pcap = ReadPcapFile(PcapPath(GetParam()));
  ASSERT_FALSE(pcap.records.empty());
  const ExpectedAnalyzer expected = ExpectFromTshark(ReadTsharkFields(FieldsPath(GetParam())));
  ASSERT_GT(expected.frames, 0u);

  const auto hostLog = folder_.Path() / "host.jsonl";
  // Unpaced, so that no frame is lost to the 38400-baud line and every one can be counted.
  // The stream's header first: kq3-radio reads the link type before it opens its line.
  RadioProcess radio(folder_.Path(), {"--pcap", "-", "--unpaced", "--host-log", hostLog.string()}, pcap.header);
  ASSERT_FALSE(radio.Device().empty()) << radio.Stderr();

  kq3test::AnalyzerProcess analyzer(folder_.Path() / "root", {"--port", radio.Device()});
  GoToStationList(analyzer, hostLog);
  if (HasFatalFailure()) return;
  for (const auto& record : pcap.records) radio.WriteInput(record);
  radio.CloseInput();
  ASSERT_TRUE(radio.WaitForStderr("end of the capture", 10000)) << radio.Stderr();

  ExpectAnalyzerShows(analyzer, expected);
  EXPECT_EQ(analyzer.Stderr().find("Sanitizer"), std::string::npos) << analyzer.Stderr();
  EXPECT_EQ(radio.Stop(), 0) << radio.Stderr();
}

INSTANTIATE_TEST_SUITE_P(RealCaptures, PcapStream,
                         ::testing::Values("ssid-logger_beacons", "aircrack-ng_test1", "aircrack-ng_zn2i",
                                           "libtrace_10_packets_radiotap", "tcpdump_ieee802.11_exthdr",
                                           "tcpdump_ieee802.11_rx-stbc"),
                         [](const ::testing::TestParamInfo<const char*>& capture) {
                           std::string name = capture.param;
                           for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace radiotest
