// The live path: a TAP device whose link type is radiotap is a real interface that libpcap
// captures as 802.11. Fed a real capture's packets, `kq3-radio --interface` into the analyzer
// gives what the capture file gives; the device is no wiphy, so tuning fails, once, out loud. A
// missing interface, one that is not radiotap and a run without the capabilities each stop
// kq3-radio before it opens its line, with one line.
#include <gtest/gtest.h>

#include <algorithm>

#include "radio/radio_e2e.h"

namespace radiotest {
namespace {

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

class LiveInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    // Making the interface needs CAP_NET_ADMIN, which CI and these machines have as root; without
    // it the live path would go untested, so that is a failure, not a skip.
    ASSERT_TRUE(RunsAsRoot()) << "run as root: making the radiotap TAP device needs CAP_NET_ADMIN";
  }
  kq3test::TempFolder folder_;
};

TEST_F(LiveInterface, GivesTheSameStationListAsTheCaptureFileAndWarnsOnceThatItCannotTune) {
  const char* name = "ssid-logger_beacons";
  const PcapFile pcap = ReadPcapFile(PcapPath(name));
  const ExpectedAnalyzer expected = ExpectFromTshark(ReadTsharkFields(FieldsPath(name)));
  RadiotapTap tap;
  ASSERT_TRUE(tap.IsOpen()) << tap.Error();

  const auto hostLog = folder_.Path() / "host.jsonl";
  RadioProcess radio(folder_.Path(), {"--interface", tap.Name(), "--unpaced", "--host-log", hostLog.string()});
  ASSERT_FALSE(radio.Device().empty()) << radio.Stderr();
  kq3test::AnalyzerProcess analyzer(folder_.Path() / "root", {"--port", radio.Device()});
  GoToStationList(analyzer, hostLog);
  if (HasFatalFailure()) return;
  // The scan's first hop tries to tune; from the warning on, the radio hears what arrives.
  ASSERT_TRUE(radio.WaitForStderr("warning:", 10000)) << radio.Stderr();
  for (const auto& packet : pcap.packets) ASSERT_TRUE(tap.Write(packet));

  ExpectAnalyzerShows(analyzer, expected);
  const std::string said = radio.Stderr();
  EXPECT_EQ(Lines(said), 1u) << said;
  EXPECT_NE(said.find("kq3-radio: warning: cannot set " + tap.Name() + " to channel 1: "), std::string::npos) << said;
  EXPECT_EQ(radio.Stop(), 0);
}

struct Refusal {
  const char* what;
  bool onTap;                       // the interface is the TAP device (else `interface`)
  const char* interface;
  std::vector<std::string> prefix;  // how the program is run
  const char* said;                 // in its one line
};

class RefusedInterface : public LiveInterface, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedInterface, StopsBeforeTheLineWithOneLine) {
  const Refusal& r = GetParam();
  RadiotapTap tap;
  ASSERT_TRUE(tap.IsOpen()) << tap.Error();
  const std::string interface = r.onTap ? tap.Name() : r.interface;
  RadioProcess radio(folder_.Path(), {"--interface", interface}, {}, r.prefix);
  EXPECT_TRUE(radio.Device().empty()) << "it opened its line: " << radio.Device();
  EXPECT_EQ(radio.WaitForExit(10000), 2);
  const std::string said = radio.Stderr();
  EXPECT_EQ(Lines(said), 1u) << said;
  EXPECT_EQ(said.rfind("kq3-radio: " + interface + ": ", 0), 0u) << said;
  EXPECT_NE(said.find(r.said), std::string::npos) << said;
}

// Without CAP_NET_RAW and CAP_NET_ADMIN: root's own user, with every capability dropped.
const std::vector<std::string> kWithoutCapabilities = {"setpriv", "--inh-caps=-all", "--ambient-caps=-all",
                                                       "--bounding-set=-all", "--"};

INSTANTIATE_TEST_SUITE_P(
    Interfaces, RefusedInterface,
    ::testing::Values(Refusal{"Missing", false, "kq3nosuch0", {}, "no such interface"},
                      Refusal{"Loopback", false, "lo", {}, "is not 802.11 with radiotap (127); make a monitor interface "
                                                           "first, e.g. `iw dev wlan0 interface add mon0 type monitor"},
                      Refusal{"WithoutCapabilities", true, "", kWithoutCapabilities,
                              "capturing needs CAP_NET_RAW and CAP_NET_ADMIN"}),
    [](const ::testing::TestParamInfo<Refusal>& refusal) { return std::string(refusal.param.what); });

}  // namespace
}  // namespace radiotest
