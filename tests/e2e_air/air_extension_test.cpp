// The air extension end to end: kq3 --headless and kq3-boardsim on a real pseudo-terminal. A board
// whose scenario asks for the extension announces it, is switched on after the handshake, and its
// 5 GHz access points reach the `state` answer with their band, channel, width and standard; a
// board on a scenario of the original board's never hears a message of the extension, and the
// access points it plays keep every field they had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e_faults/virtual_board.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

namespace {

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int kScreenApList = 50;
constexpr auto kHeardWithin = std::chrono::milliseconds(60000);
// The host's message types of the extension.
constexpr int kHostAirEnable = 0x20;
constexpr int kHostAirSetChannel = 0x21;
// The handshake: firmware version, serial number, handshake done (the screen's mode may go out
// between them).
const std::vector<int> kHandshake = {1, 2, 8};

// The handshake's messages and the extension's switch, in the order they were sent.
std::vector<int> HandshakeAndSwitch(const std::vector<int>& types) {
  std::vector<int> kept;
  for (int type : types)
    if (type == 1 || type == 2 || type == 8 || type == kHostAirEnable) kept.push_back(type);
  return kept;
}

// The framed host messages the board logged, in order, by type; keep-alives and garbage, whose
// "type" is a word, are left out.
std::vector<int> HostMessageTypes(const std::filesystem::path& log) {
  std::vector<int> types;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const json message = json::parse(line, nullptr, false);
    if (message.is_object() && message.contains("type") && message["type"].is_number_integer())
      types.push_back(message["type"].get<int>());
  }
  return types;
}

const json* FindAp(const json& state, const std::string& mac) {
  for (const json& ap : state["apTable"])
    if (ap["mac"] == mac) return &ap;
  return nullptr;
}

// The MAC text the analyzer keeps (twelve hex digits, upper case) of a scenario's address.
std::string MacText(std::string address) {
  std::string text;
  for (char c : address)
    if (c != ':') text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return text;
}

json ReadScenario(const char* path) {
  std::ifstream in(path);
  return json::parse(in);
}

class AirExtension : public ::testing::Test {
 protected:
  std::filesystem::path Root() const { return folder_.Path() / "root"; }
  std::filesystem::path HostLog() const { return folder_.Path() / "host.jsonl"; }

  // The board on `scenario`, the analyzer on its device, past the start-up picture to the access
  // point list, which sets the board scanning every channel it has.
  void Start(const std::string& scenario) {
    board_ = std::make_unique<faults::VirtualBoard>(
        folder_.Path(), std::vector<std::string>{"--scenario", scenario, "--host-log", HostLog().string(), "--speed", "4"});
    ASSERT_FALSE(board_->Device().empty()) << "the virtual board did not start";
    analyzer_ = std::make_unique<AnalyzerProcess>(Root(), std::vector<std::string>{"--port", board_->Device()});
    ASSERT_TRUE(analyzer_->Started());
    ASSERT_TRUE(analyzer_->Idle(10000));
    analyzer_->Do({{"cmd", "tap"}, {"x", kq3test::SPLASH_TAP.x}, {"y", kq3test::SPLASH_TAP.y}});
    analyzer_->Do({{"cmd", "tap"}, {"x", kq3test::AP_LIST_PICTURE_TAP.x}, {"y", kq3test::AP_LIST_PICTURE_TAP.y}});
    ASSERT_EQ(analyzer_->Ask({{"cmd", "state"}})["screen"], kScreenApList);
  }

  // The state once every access point of the scenario shows as the scenario has it: an access
  // point, on its channel, with its SSID and Privacy bit. Until then the air may still be speaking for it: its
  // data frames heard before its first beacon make a station's record, and a damaged beacon (the
  // scenes damage a few) leaves the SSID empty and the channel the tuned one until the next.
  json StateWithEvery(const json& accessPoints) {
    return kq3test::StateWhen(
        *analyzer_,
        [&](const json& s) {
          for (const json& want : accessPoints) {
            const json* ap = FindAp(s, MacText(want["mac"]));
            if (ap == nullptr || (*ap)["kind"] != 1 || (*ap)["channel"] != want["channel"]) return false;
            if ((*ap)["privacy"] != (want.value("privacy", false) ? 1 : 0)) return false;
            if (!want.value("hiddenSsid", false) && (*ap)["ssid"] != want["ssid"]) return false;
          }
          return true;
        },
        kHeardWithin);
  }

  TempFolder folder_;
  std::unique_ptr<faults::VirtualBoard> board_;
  std::unique_ptr<AnalyzerProcess> analyzer_;
};

TEST_F(AirExtension, AnAnnouncingBoardIsSwitchedOnAndItsFiveGhzAccessPointsReachTheState) {
  const json scenario = ReadScenario(KQ3_CAMPUS_SCENARIO);
  Start(KQ3_CAMPUS_SCENARIO);
  if (HasFatalFailure()) return;
  const json state = StateWithEvery(scenario["accessPoints"]);
  ASSERT_FALSE(state.is_null()) << "not every access point of the scenario was heard";

  EXPECT_EQ(state["receiver"]["air"], (json{{"announced", 1}, {"enabled", 1}, {"bands", 3}}));
  // The firmware text is the board's, without the announcement behind its zero byte.
  EXPECT_EQ(state["receiver"]["firmwareVersion"], "3.61");
  const std::map<std::string, std::string> standards = {{"", "802.11b"}, {"b", "802.11b"}, {"a", "802.11a"},
                                                        {"n", "802.11n"}, {"ac", "802.11ac"}, {"ax", "802.11ax"}};
  int fiveGhz = 0;
  for (const json& want : scenario["accessPoints"]) {
    const json& ap = *FindAp(state, MacText(want["mac"]));
    const int channel = want["channel"];
    const bool onFive = channel >= 36;
    fiveGhz += onFive ? 1 : 0;
    SCOPED_TRACE(ap.dump());
    EXPECT_EQ(ap["ssid"], want["ssid"]);
    EXPECT_EQ(ap["channel"], channel);
    EXPECT_EQ(ap["band"], onFive ? "5 GHz" : "2.4 GHz");
    EXPECT_EQ(ap["frequencyMhz"], onFive ? 5000 + 5 * channel : 2407 + 5 * channel);
    EXPECT_EQ(ap["widthMhz"], want.value("widthMhz", 20));
    EXPECT_EQ(ap["standard"], standards.at(want.value("standard", "")));
    EXPECT_GT(ap["strongestRate100kbps"], 0);
    EXPECT_EQ(ap["privacy"], want["privacy"] == true ? 1 : 0);
  }
  EXPECT_EQ(fiveGhz, 4) << "the scenario's 5 GHz access points";
  // The 80 MHz ones with their centres: 36 in 36-48 (5210 MHz), 149 in 149-161 (5775 MHz).
  EXPECT_EQ((*FindAp(state, "021A2B052401"))["centreMhz"], 5210);
  EXPECT_EQ((*FindAp(state, "021A2B059501"))["centreMhz"], 5775);

  // Offered once, after the handshake.
  EXPECT_EQ(HandshakeAndSwitch(HostMessageTypes(HostLog())), (std::vector<int>{1, 2, 8, kHostAirEnable}));
  EXPECT_EQ(analyzer_->Quit(), 0) << analyzer_->Stderr();
}

TEST_F(AirExtension, TheOriginalBoardNeverHearsTheExtensionAndItsAccessPointsKeepTheirFields) {
  const json scenario = ReadScenario(KQ3_OFFICE_SCENARIO_FILE);
  Start(KQ3_OFFICE_SCENARIO_FILE);
  if (HasFatalFailure()) return;
  // The access points on air from the start (the rogue one appears later).
  json early = json::array();
  std::set<std::string> appearing;
  for (const json& event : scenario.value("events", json::array()))
    if (event.value("kind", "") == "appear") appearing.insert(event["mac"]);
  for (const json& ap : scenario["accessPoints"])
    if (!appearing.count(ap["mac"])) early.push_back(ap);
  const json state = StateWithEvery(early);
  ASSERT_FALSE(state.is_null()) << "not every access point of the scenario was heard";

  EXPECT_EQ(state["receiver"]["air"], (json{{"announced", 0}, {"enabled", 0}, {"bands", 0}}));
  const std::set<std::string> fields = {"mac", "ssid", "rssi", "channel", "privacy", "kind", "unauthorized", "seen",
                                        "protection"};
  for (const json& want : early) {
    const json& ap = *FindAp(state, MacText(want["mac"]));
    SCOPED_TRACE(ap.dump());
    for (const std::string& field : fields) EXPECT_TRUE(ap.contains(field)) << field;
    EXPECT_EQ(ap["channel"], want["channel"]);
    EXPECT_EQ(ap["kind"], 1);
    EXPECT_EQ(ap["privacy"], want.value("privacy", false) ? 1 : 0);
    if (!want.value("hiddenSsid", false)) {
      EXPECT_EQ(ap["ssid"], want["ssid"]);
    }
    EXPECT_EQ(ap["band"], "2.4 GHz");
    EXPECT_EQ(ap["standard"], "802.11b");
  }

  const std::vector<int> types = HostMessageTypes(HostLog());
  EXPECT_EQ(HandshakeAndSwitch(types), kHandshake);
  EXPECT_GT(types.size(), kHandshake.size()) << "no mode was set";
  for (int type : types) {
    EXPECT_NE(type, kHostAirEnable) << "the original board was offered the extension";
    EXPECT_NE(type, kHostAirSetChannel) << "the original board was sent a channel by frequency";
  }
  EXPECT_EQ(analyzer_->Quit(), 0) << analyzer_->Stderr();
}

}  // namespace
