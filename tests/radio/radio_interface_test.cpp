// The live path: a TAP device whose link type is radiotap is a real interface that libpcap
// captures as 802.11. Fed a real capture's packets, `kq3-radio --interface` into the analyzer
// gives what the capture file gives; the device is no wiphy, so tuning fails, once, out loud. A
// missing interface, one that is not radiotap and a run without the capabilities each stop
// kq3-radio before it opens its line, with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "radio/radio_e2e.h"
#include "support/polling.h"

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

// The interface goes away under `kq3 --radio` and comes back under its name: the analyzer has no
// board meanwhile, says so each way, and has it again.
TEST_F(LiveInterface, ThatGoesAwayLeavesTheAnalyzerWithoutABoardUntilItIsBack) {
  auto tap = std::make_unique<RadiotapTap>();
  ASSERT_TRUE(tap->IsOpen()) << tap->Error();
  const std::string name = tap->Name();
  kq3test::AnalyzerProcess analyzer(folder_.Path() / "root", {"--radio", "--interface " + name});
  auto connected = [&](bool want) {
    return !kq3test::StateWhen(analyzer, [&](const nlohmann::json& s) {
              return s["receiver"]["boardConnected"] == want &&
                     s["receiver"]["firmwareVersion"].get<std::string>().rfind("kq3-radio", 0) == 0;
            }).is_null();
  };
  ASSERT_TRUE(connected(true)) << analyzer.Stderr();
  tap.reset();  // a TAP device that is not persistent goes with its descriptor
  ASSERT_TRUE(connected(false)) << analyzer.Stderr();
  tap = std::make_unique<RadiotapTap>(name);
  ASSERT_TRUE(tap->IsOpen()) << tap->Error();
  ASSERT_TRUE(connected(true)) << analyzer.Stderr();
  const std::string said = analyzer.Stderr();
  EXPECT_NE(said.find("kq3-radio: " + name + " is gone: "), std::string::npos) << said;
  EXPECT_NE(said.find("kq3-radio: " + name + " is back: "), std::string::npos) << said;
  EXPECT_NE(said.find(" is gone ("), std::string::npos) << said;  // the analyzer's own line
  EXPECT_NE(said.find(" is back"), std::string::npos) << said;
  EXPECT_EQ(analyzer.Quit(), 0);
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
