// Scenario files: the samples and the built-in scene load; a broken one gives one line naming
// the file, the place and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "boardsim/scene/default_scenario.h"
#include "boardsim/scene/scenario_loader.h"

namespace boardsim {
namespace {

// These tests pass JSON text or a file path to the scenario loader and check either the Scenario
// that comes back or the one-line reason for refusing it. The built-in scene is checked for the
// features it must keep, and the sample folder only for loading. The table of broken scenarios
// fixes the exact wording of the errors, and the last test fixes the values used for fields that
// are left out.
TEST(ScenarioLoader, BuiltInOfficeFloorLoads) {
  const ScenarioLoad load = ParseScenario(DefaultScenarioJson(), "built-in");
  ASSERT_TRUE(load) << load.Reason();
  const Scenario& s = *load;
  int hiddenOn14 = 0;
  // A set drops repeats, so the comparison below demands that each of the four channels is in use
  // and that no other is, however many access points share one.
  std::set<int> channels;
  for (const AccessPoint& ap : s.accessPoints) {
    channels.insert(ap.channel);
    if (ap.channel == 14 && ap.hiddenSsid) ++hiddenOn14;
  }
  EXPECT_GE(s.accessPoints.size(), 12u);
  EXPECT_EQ(channels, (std::set<int>{1, 6, 11, 14}));
  EXPECT_EQ(hiddenOn14, 1);
  EXPECT_FALSE(s.stations.empty());
  EXPECT_TRUE(s.gps.has_value());
  // At least one transmitter has to appear exactly 60 seconds in; other events may stand beside
  // it.
  const bool rogueAppears = std::any_of(s.events.begin(), s.events.end(), [](const ScenarioEvent& e) {
    return e.kind == EventKind::Appear && e.atS == 60;
  });
  EXPECT_TRUE(rogueAppears);
}

TEST(ScenarioLoader, EverySampleScenarioLoads) {
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KQ3_SCENARIO_DIR)) {
    if (entry.path().extension() != ".json") continue;
    const ScenarioLoad load = LoadScenarioFile(entry.path().string());
    EXPECT_TRUE(load) << load.Reason();
    ++samples;
  }
  // The lower bound keeps the test from passing on an empty folder, where the loop would check
  // nothing.
  EXPECT_GE(samples, 3);
}

// The error is the whole expected line, not a fragment of it, so a change to the loader's wording
// or punctuation needs the same change here.
struct BadCase {
  const char* json;
  const char* error;
};

TEST(ScenarioLoader, BrokenScenarioNamesFilePlaceAndField) {
  const BadCase cases[] = {
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 15}]})",
       "f.json: accessPoints[0]: \"channel\": must be a whole number from 1 to 14"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 1},
                            {"mac": "nope", "ssid": "b", "channel": 6}]})",
       "f.json: accessPoints[1]: \"mac\": must be an address like \"02:a0:b1:c2:d3:e4\""},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "channel": 1}]})",
       "f.json: accessPoints[0]: \"ssid\": is missing"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "chanel": 1}]})",
       "f.json: accessPoints[0]: \"chanel\": is not a known field"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 1, "levelDbm": "loud"}]})",
       "f.json: accessPoints[0]: \"levelDbm\": must be a number"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 1,
                             "echoes": [{"delayNs": 90}, {"delayNs": 9000}]}]})",
       "f.json: accessPoints[0].echoes[1]: \"delayNs\": must be from 0 to 700"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 1, "rates": {"1": 0}}]})",
       "f.json: accessPoints[0].rates: must give at least one rate a share above 0"},
      {R"({"stations": [{"mac": "02:00:00:00:00:02", "accessPoint": "02:00:00:00:00:09"}]})",
       "f.json: stations[0]: \"accessPoint\": names no access point of the scenario"},
      {R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 1},
                            {"mac": "02:00:00:00:00:01", "ssid": "b", "channel": 6}]})",
       "f.json: accessPoints[1]: \"mac\": is used twice"},
      {R"({"interferers": [{"kind": "toaster", "centreMhz": 2450}]})",
       "f.json: interferers[0]: \"kind\": must be \"microwave\" or \"narrowband\""},
      {R"({"gps": {"track": [{"atSeconds": 0, "latitude": 91, "longitude": 0}]}})",
       "f.json: gps.track[0]: \"latitude\": must be from -90 to 90"},
      {R"({"gps": {"track": [{"atSeconds": 5, "latitude": 1, "longitude": 0},
                             {"atSeconds": 5, "latitude": 2, "longitude": 0}]}})",
       "f.json: gps.track[1]: \"atSeconds\": must be later than the point before"},
      {R"({"gps": {"track": [{"atSeconds": 0, "latitude": 1, "longitude": 0}], "start": "yesterday"}})",
       "f.json: gps: \"start\": must be \"now\" or a time like \"2026-06-15T09:30:00\""},
      {R"({"events": [{"atSeconds": 3, "kind": "appear", "mac": "02:00:00:00:00:07"}]})",
       "f.json: events[0]: \"mac\": names no transmitter of the scenario"},
      {R"({"noiseFloor": -90})", "f.json: scenario: \"noiseFloor\": is not a known field"},
      {R"([1, 2])", "f.json: scenario: must be an object"},
      {"{\n  \"name\": \"x\",\n  \"accessPoints\": [\n    {\"mac\": }\n  ]\n}", "f.json: line 4, column 13: not valid JSON"},
  };
  for (const BadCase& c : cases) {
    const ScenarioLoad load = ParseScenario(c.json, "f.json");
    EXPECT_FALSE(load) << c.json;
    EXPECT_EQ(load.Reason(), c.error) << c.json;
    EXPECT_EQ(load.Reason().find('\n'), std::string::npos);
  }
}

TEST(ScenarioLoader, MissingFileIsOneClearLine) {
  const ScenarioLoad load = LoadScenarioFile("/nonexistent/kq3/scene.json");
  EXPECT_FALSE(load);
  // The path is repeated as it was given, and a file that cannot be opened has no place or field
  // to name.
  EXPECT_EQ(load.Reason(), "/nonexistent/kq3/scene.json: cannot be read");
}

TEST(ScenarioLoader, DefaultsFillWhatAScenarioLeavesOut) {
  const ScenarioLoad load = ParseScenario(R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 3}]})", "f");
  // The checks below read through the result, so a failed load has to end the test here.
  ASSERT_TRUE(load) << load.Reason();
  const AccessPoint& ap = load->accessPoints[0];
  // The interval is in time units of 1024 microseconds, so 100 of them are 102.4 ms.
  EXPECT_EQ(ap.beaconIntervalTu, 100);
  EXPECT_FALSE(ap.privacy);
  // GPS stays unset rather than getting a default track, so code that uses it has to test for it
  // first.
  EXPECT_FALSE(load->gps);
}

}  // namespace
}  // namespace boardsim
