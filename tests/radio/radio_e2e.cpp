#include "radio/radio_e2e.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace radiotest {
namespace {

using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::SPLASH_TAP;
constexpr char kScanAllModeInHostLog[] = R"("type":3,"data":"04")";

void Tap(kq3test::AnalyzerProcess& analyzer, int x, int y) {
  const json answer = analyzer.Ask({{"cmd", "tap"}, {"x", x}, {"y", y}});
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_TRUE(analyzer.Idle(8000));
}

}  // namespace

void GoToStationList(kq3test::AnalyzerProcess& analyzer, const std::filesystem::path& hostLog) {
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));
  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Stations");
  ASSERT_TRUE(WaitForFileText(hostLog, kScanAllModeInHostLog, 10000)) << "kq3-radio never got the scan-all mode";
}

void ExpectAnalyzerShows(kq3test::AnalyzerProcess& analyzer, const ExpectedAnalyzer& expected) {
  // The dispatcher counts a frame on its channel first and by its type after; the total of the
  // types is the last thing it writes for a frame. Once both have reached the expected numbers in
  // one answer, the last frame is done, and the next answer holds every one of its counts (the
  // fields of a single answer are read one after the other while the frame may still be counted).
  const std::uint32_t expectedTotal = expected.managementFrames + expected.controlFrames + expected.dataFrames +
                                      expected.reservedFrames + expected.authFrames + expected.deauthFrames;
  json state;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    state = analyzer.Ask({{"cmd", "state"}});
    ASSERT_FALSE(state.is_null()) << "the analyzer is gone";
    const json& counts = state["receiver"];
    if (counts["channelFramesSum"] == expected.frames && counts["totalFrames"] == expectedTotal) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  state = analyzer.Ask({{"cmd", "state"}});
  ASSERT_FALSE(state.is_null()) << "the analyzer is gone";
  const json& r = state["receiver"];
  ASSERT_EQ(r["channelFramesSum"], expected.frames);
  EXPECT_EQ(r["managementFrames"], expected.managementFrames);
  EXPECT_EQ(r["controlFrames"], expected.controlFrames);
  EXPECT_EQ(r["dataFrames"], expected.dataFrames);
  EXPECT_EQ(r["reservedFrames"], expected.reservedFrames);
  EXPECT_EQ(r["beaconFrames"], expected.beaconFrames);
  EXPECT_EQ(r["authFrames"], expected.authFrames);
  EXPECT_EQ(r["deauthFrames"], expected.deauthFrames);
  EXPECT_EQ(r["channelFrames"], json(expected.channelFrames));
  EXPECT_EQ(r["airtime"], json(expected.airtime));

  std::map<std::string, ExpectedRecord> shown;
  for (const json& record : state["apTable"]) {
    shown[record["mac"]] = {record["ssid"], record["channel"], record["privacy"], record["rssi"], record["kind"]};
  }
  ASSERT_EQ(shown.size(), expected.records.size());
  for (const auto& [mac, want] : expected.records) {
    SCOPED_TRACE(mac);
    ASSERT_EQ(shown.count(mac), 1u);
    const ExpectedRecord& got = shown[mac];
    EXPECT_EQ(got.ssid, want.ssid);
    EXPECT_EQ(got.channel, want.channel);
    EXPECT_EQ(got.privacy, want.privacy);
    EXPECT_EQ(got.rssi, want.rssi);
    EXPECT_EQ(got.kind, want.kind);
  }
}

}  // namespace radiotest
