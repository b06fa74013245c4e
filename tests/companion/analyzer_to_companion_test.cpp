// The whole analyzer forwarding to the real companion: the virtual board reports GPS positions
// along a track, the user ticks "Enable Tessel Interface", and kq3-companion prints records whose
// positions follow the track and whose text names the strongest access point.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companion_process.h"
#include "support/analyzer_process.h"
#include "support/ui_targets.h"

namespace {

using companiontest::CompanionProcess;
using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int ENABLE_TESSEL_INTERFACE = 1016;
using kq3test::COMMAND_MAIN_MENU;
constexpr int SCREEN_OPTIONS = 130;
// The scenario's track: 40.0 N at 09:30:00, then 0.1 degree north every 600 seconds.
constexpr double TRACK_START_LATITUDE = 40.0;
constexpr double TRACK_DEGREES_PER_SECOND = 0.1 / 600;
constexpr double TRACK_START_LONGITUDE = -74.0;
// A report is stamped with whole seconds; its position is up to a second further on.
constexpr double POSITION_TOLERANCE = 2 * TRACK_DEGREES_PER_SECOND;
// Half a second before the search, one probe and its second, the connection: well inside this.
constexpr int FIRST_RECORD_MS = 30000;

double SecondsAfterTrackStart(const std::string& time) {
  const int h = std::stoi(time.substr(0, 2));
  const int m = std::stoi(time.substr(3, 2));
  const int s = std::stoi(time.substr(6, 2));
  return (h - 9) * 3600.0 + (m - 30) * 60.0 + s;
}

// The next record the companion prints; the analyzer's "Device Not Found." boxes are answered
// meanwhile, since a search that came too early is no failure here.
std::optional<json> NextRecord(CompanionProcess& companion, AnalyzerProcess& analyzer,
                               int timeoutMs = FIRST_RECORD_MS) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto line = companion.Out().Next(500)) return json::parse(*line);
    const json dialogs = analyzer.Ask({{"cmd", "dialogs"}})["dialogs"];
    if (dialogs.is_array() && !dialogs.empty() && dialogs.back()["text"] == "Device Not Found.")
      analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}});
  }
  return std::nullopt;
}

void ExpectOnTheTrack(const json& record) {
  const double t = SecondsAfterTrackStart(record["time"].get<std::string>());
  EXPECT_EQ(record["date"], "06/15/2026");
  EXPECT_NEAR(record["latitude"].get<double>(), TRACK_START_LATITUDE + t * TRACK_DEGREES_PER_SECOND, POSITION_TOLERANCE)
      << record.dump();
  EXPECT_NEAR(record["longitude"].get<double>(), TRACK_START_LONGITUDE, 1e-6) << record.dump();
}

// The companion is started only after the analyzer has begun to look for it, and later stopped
// and started again on the same port.
TEST(AnalyzerToCompanion, ForwardsTheTrackAndTheStrongestAccessPointAndFindsTheCompanionAgain) {
  std::string address;
  {
    CompanionProcess placeholder({"--listen", "127.0.0.1:0"});  // only to learn a free port
    ASSERT_TRUE(placeholder.Started());
    address = "127.0.0.1:" + std::to_string(placeholder.Port());
  }
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root", {"--demo", KQ3_FORWARDING_SCENARIO, "--companion", address});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(10000));
  analyzer.Ask({{"cmd", "tap"}, {"x", 120}, {"y", 135}});  // past the start-up picture
  analyzer.Ask({{"cmd", "key"}, {"key", "RIGHT"}});       // the main menu's way to the options
  ASSERT_TRUE(analyzer.Idle());
  const json state = analyzer.Ask({{"cmd", "state"}});
  bool hasSwitch = false;
  const json controls = analyzer.Ask({{"cmd", "controls"}});  // kept: the loop reads into it
  for (const json& control : controls["controls"])
    hasSwitch = hasSwitch || control["id"] == ENABLE_TESSEL_INTERFACE;
  ASSERT_EQ(state["screen"], SCREEN_OPTIONS);
  ASSERT_TRUE(hasSwitch) << "the options screen has no \"Enable Tessel Interface\"";

  ASSERT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", ENABLE_TESSEL_INTERFACE}})["ok"], true);
  // The access point list puts the board in scan-all mode, which fills the table.
  analyzer.Ask({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  analyzer.Ask({{"cmd", "tap"}, {"x", 45}, {"y", 125}});

  auto companion = std::make_unique<CompanionProcess>(std::vector<std::string>{"--listen", address, "--json"});
  ASSERT_TRUE(companion->Started());
  std::optional<json> record = NextRecord(*companion, analyzer);
  ASSERT_TRUE(record.has_value()) << "no record reached the companion";
  ExpectOnTheTrack(*record);
  // Until the scan has heard it, the table may not hold the strong one yet.
  for (int n = 0; n < 30 && record && record->value("ssid", "") != "lab-strong"; ++n) {
    record = NextRecord(*companion, analyzer);
    if (record) ExpectOnTheTrack(*record);
  }
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->value("ssid", ""), "lab-strong") << record->dump();
  EXPECT_EQ(record->value("mac", ""), "02F000000002");
  EXPECT_NEAR(record->value("rssi", 0), -41, 3);
  EXPECT_EQ(record->value("serial", ""), "VB0311");
  const double latitudeBefore = (*record)["latitude"].get<double>();

  ASSERT_EQ(companion->Stop(), 0);
  companion = std::make_unique<CompanionProcess>(std::vector<std::string>{"--listen", address, "--json"});
  ASSERT_TRUE(companion->Started());
  record = NextRecord(*companion, analyzer);
  ASSERT_TRUE(record.has_value()) << "the analyzer did not find the restarted companion";
  ExpectOnTheTrack(*record);
  EXPECT_GE((*record)["latitude"].get<double>(), latitudeBefore);
  EXPECT_EQ(analyzer.Quit(), 0);
}

}  // namespace
