// The survey screens as a user meets them, with the virtual board: the alarm armed on the options
// screen and silenced on the security screen, and the capture log written while it is switched on
// and cleared from the options screen.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using kq3test::WaitForState;

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::CONTROL_ADD_AUTHORIZED;
using kq3test::CONTROL_AUTHORIZE;
using kq3test::CONTROL_AUTH_ENTRY;
using kq3test::CONTROL_ENABLE_LOG;
using kq3test::CONTROL_ENABLE_SECURITY;
using kq3test::CONTROL_LOG_CLEAR;
using kq3test::CONTROL_UNAUTH_LIST;
using kq3test::SECURITY_PICTURE_TAP;
using kq3test::SPLASH_TAP;

constexpr char kKnownAp[] = "021A2B000101";
constexpr char kRogueAp[] = "06DEADBEEF01";

// One access point the user knows, and a rogue that comes on the air a few seconds in.
constexpr char kRogueScenario[] = R"({
  "name": "a known access point and a rogue",
  "accessPoints": [
    {"mac": "02:1a:2b:00:01:01", "ssid": "CORP", "channel": 1, "levelDbm": -50},
    {"mac": "06:de:ad:be:ef:01", "ssid": "FREEWIFI", "channel": 6, "levelDbm": -55}
  ],
  "events": [{"atSeconds": 6, "kind": "appear", "mac": "06:de:ad:be:ef:01"}]
})";

class SurveyFlow : public ::testing::Test {
 protected:
  std::filesystem::path Root() const { return folder_.Path() / "root"; }

  void Do(AnalyzerProcess& analyzer, const json& request) {
    const json answer = analyzer.Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer.Idle(8000)) << request.dump();
  }
  void Tap(AnalyzerProcess& analyzer, int x, int y) { Do(analyzer, {{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  void Key(AnalyzerProcess& analyzer, const char* key) { Do(analyzer, {{"cmd", "key"}, {"key", key}}); }
  void Control(AnalyzerProcess& analyzer, int id) { Do(analyzer, {{"cmd", "control"}, {"id", id}}); }
  std::uint64_t LogAFewBeaconsAndSwitchOff(AnalyzerProcess& analyzer);

  static const json* RecordOf(const json& state, const char* mac) {
    for (const json& record : state["apTable"]) {
      if (record["mac"] == mac) return &record;
    }
    return nullptr;
  }

  // Starts the program and waits until it is ready for input, with no box in the way.
  static void ExpectReady(AnalyzerProcess& analyzer) {
    ASSERT_TRUE(analyzer.Started());
    ASSERT_TRUE(analyzer.Idle(8000));
    ASSERT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array()) << "a box is open at start-up";
  }

  // In the sanitizer builds the program reports what it found on its standard error.
  static void ExpectQuietStderr(AnalyzerProcess& analyzer) {
    EXPECT_EQ(analyzer.Stderr().find("Sanitizer"), std::string::npos) << analyzer.Stderr();
  }

  TempFolder folder_;
};

TEST_F(SurveyFlow, RogueAccessPointAlarmsOnceUntilItIsAuthorized) {
  const auto scenario = folder_.Path() / "rogue.json";
  std::ofstream(scenario) << kRogueScenario;
  AnalyzerProcess analyzer(Root(), {"--demo", scenario.string()});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;

  // The known access point goes on the authorized list by hand.
  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Tap(analyzer, SECURITY_PICTURE_TAP.x, SECURITY_PICTURE_TAP.y);
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Security");
  Control(analyzer, CONTROL_AUTH_ENTRY);
  Do(analyzer, {{"cmd", "text"}, {"text", kKnownAp}});
  Control(analyzer, CONTROL_ADD_AUTHORIZED);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["authList"], json::array({kKnownAp}));

  // Security on, then the survey.
  Key(analyzer, "DOWN");
  Key(analyzer, "RIGHT");
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Options");
  Control(analyzer, CONTROL_ENABLE_SECURITY);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["receiver"]["securityEnabled"], 1);
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Stations");

  const json alerts = analyzer.WaitForDialogs(1, 40000);
  ASSERT_EQ(alerts.size(), 1u) << alerts.dump();
  EXPECT_EQ(alerts[0]["text"], std::string("AP#") + kRogueAp + " is not authorized.");
  EXPECT_EQ(alerts[0]["caption"], "ALERT!");
  EXPECT_EQ(alerts[0]["buttons"], json::array({"OK"}));
  Do(analyzer, {{"cmd", "answer"}, {"button", "OK"}});
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["unauthList"], json::array({kRogueAp}));

  // Later frames of the rogue find it on the unauthorized list and raise nothing more.
  ASSERT_TRUE(WaitForState(analyzer, [](const json& state) {
    const json* rogue = RecordOf(state, kRogueAp);
    return rogue != nullptr && (*rogue)["unauthorized"] == 1;
  }));
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array());

  // Authorized on the security screen.
  Key(analyzer, "LEFT");
  Tap(analyzer, SECURITY_PICTURE_TAP.x, SECURITY_PICTURE_TAP.y);
  Do(analyzer, {{"cmd", "control"}, {"id", CONTROL_UNAUTH_LIST}, {"select", 0}});
  Control(analyzer, CONTROL_AUTHORIZE);
  const json lists = analyzer.Ask({{"cmd", "state"}});
  EXPECT_EQ(lists["authList"], json::array({kKnownAp, kRogueAp}));
  EXPECT_EQ(lists["unauthList"], json::array());

  // Back to the survey: once a frame of the rogue has been checked again, no alert is open.
  Key(analyzer, "DOWN");
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  ASSERT_TRUE(WaitForState(analyzer, [](const json& state) {
    const json* rogue = RecordOf(state, kRogueAp);
    return rogue != nullptr && (*rogue)["unauthorized"] == 0;
  }));
  EXPECT_TRUE(analyzer.Idle(8000));
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array());
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["unauthList"], json::array());
  ExpectQuietStderr(analyzer);
}

// The capture log file: its header, then records of type, u16 length and payload.
struct LogRecord {
  std::uint8_t type;
  std::vector<std::uint8_t> payload;
};

constexpr std::uint8_t kTimeStamp = 0xA0;
constexpr std::uint8_t kBeacon = 9, kBeaconWhileHopping = 10;
const std::vector<std::uint8_t> kLogHeader = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of a whole log; a failure names the offset where the file stops making sense.
::testing::AssertionResult ParseLog(const std::vector<std::uint8_t>& bytes, std::vector<LogRecord>& records) {
  if (bytes.size() < kLogHeader.size() || !std::equal(kLogHeader.begin(), kLogHeader.end(), bytes.begin()))
    return ::testing::AssertionFailure() << "no header";
  std::size_t at = kLogHeader.size();
  while (at < bytes.size()) {
    if (at + 3 > bytes.size()) return ::testing::AssertionFailure() << "record head cut at " << at;
    const std::uint8_t type = bytes[at];
    const std::size_t length = bytes[at + 1] | (bytes[at + 2] << 8);
    if (at + 3 + length > bytes.size()) return ::testing::AssertionFailure() << "payload cut at " << at;
    const bool boardMessage = type >= 1 && type <= 19;
    if (!boardMessage && type != kTimeStamp) return ::testing::AssertionFailure() << "type " << int(type) << " at " << at;
    if (type == kTimeStamp) {
      const std::uint8_t* t = &bytes[at + 3];
      if (length != 7 || t[0] < 1 || t[0] > 12 || t[1] < 1 || t[1] > 31 || t[3] > 23 || t[4] > 59 || t[5] > 59)
        return ::testing::AssertionFailure() << "bad time stamp at " << at;
    } else if (length == 0) {
      return ::testing::AssertionFailure() << "empty frame record at " << at;
    }
    records.push_back({type, {bytes.begin() + at + 3, bytes.begin() + at + 3 + length}});
    at += 3 + length;
  }
  return ::testing::AssertionSuccess();
}

// Every frame record follows its own time stamp; from firstChecked on.
::testing::AssertionResult FramesFollowStamps(const std::vector<LogRecord>& records, std::size_t firstChecked) {
  for (std::size_t i = firstChecked; i < records.size(); ++i) {
    if (records[i].type == kTimeStamp) continue;
    if (i == 0 || records[i - 1].type != kTimeStamp)
      return ::testing::AssertionFailure() << "record " << i << " (type " << int(records[i].type) << ") has no stamp";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SurveyFlow, CaptureLogIsWrittenWhileOnAndClearedFromTheOptions) {
  AnalyzerProcess analyzer(Root(), {"--demo", "--clock", "2026-06-15T09:30:00"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  const auto log = Root() / "LOG.KQ3";

  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Key(analyzer, "RIGHT");
  Control(analyzer, CONTROL_ENABLE_LOG);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["receiver"]["logEnabled"], 1);
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);

  // Flushes come in pieces of more than 4096 bytes.
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) {
    std::error_code ignored;
    return std::filesystem::file_size(log, ignored) > 2 * 4096 && !ignored;
  }, std::chrono::seconds(60)));
  std::vector<LogRecord> records;
  ASSERT_TRUE(ParseLog(ReadBytes(log), records));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().type, kTimeStamp);
  EXPECT_EQ(records.front().payload[2], 26);  // the year the clock started in, less 2000
  EXPECT_TRUE(FramesFollowStamps(records, 0));
  std::size_t frames = 0;
  for (const LogRecord& record : records) frames += record.type != kTimeStamp;
  EXPECT_GT(frames, 10u);

  // LogClear: No keeps the file, Yes deletes it.
  Key(analyzer, "LEFT");
  Key(analyzer, "RIGHT");
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Options");
  for (const char* answer : {"NO", "YES"}) {
    analyzer.Ask({{"cmd", "control"}, {"id", CONTROL_LOG_CLEAR}});
    const json boxes = analyzer.WaitForDialogs(1);
    ASSERT_EQ(boxes.size(), 1u) << boxes.dump();
    EXPECT_EQ(boxes[0]["text"], "This will erase your log file. Are you sure?");
    EXPECT_EQ(boxes[0]["caption"], "Clear log file");
    EXPECT_EQ(boxes[0]["buttons"], json::array({"YES", "NO"}));
    Do(analyzer, {{"cmd", "answer"}, {"button", answer}});
    EXPECT_EQ(std::filesystem::exists(log), std::string(answer) == "NO") << answer;
  }

  // The next flush starts a new file with its own header.
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  ASSERT_TRUE(WaitForState(analyzer, [&](const json&) {
    std::error_code ignored;
    return std::filesystem::file_size(log, ignored) > 4096 && !ignored;
  }, std::chrono::seconds(60)));
  records.clear();
  ASSERT_TRUE(ParseLog(ReadBytes(log), records));
  // The first record may be a frame whose stamp went out with the file that was deleted.
  EXPECT_TRUE(FramesFollowStamps(records, 1));
  ExpectQuietStderr(analyzer);
}

// Switches logging on, lets the station list hear a few beacons, far fewer than fill a flush,
// and switches logging off again on the options screen. How many beacons were heard while on.
std::uint64_t SurveyFlow::LogAFewBeaconsAndSwitchOff(AnalyzerProcess& analyzer) {
  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Key(analyzer, "RIGHT");
  Control(analyzer, CONTROL_ENABLE_LOG);
  const json on = analyzer.Ask({{"cmd", "state"}})["receiver"];
  EXPECT_EQ(on["logEnabled"], 1);
  const std::uint64_t before = on["beaconFrames"].get<std::uint64_t>();
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  EXPECT_TRUE(WaitForState(analyzer, [&](const json& state) {
    return state["receiver"]["beaconFrames"].get<std::uint64_t>() >= before + 3;
  }));
  Key(analyzer, "LEFT");
  Key(analyzer, "RIGHT");
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Options");
  // Beacons heard up to here were logged; those after the switch below are not.
  const std::uint64_t heard = analyzer.Ask({{"cmd", "state"}})["receiver"]["beaconFrames"].get<std::uint64_t>();
  Control(analyzer, CONTROL_ENABLE_LOG);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["receiver"]["logEnabled"], 0);
  return heard - before;
}

std::size_t BeaconRecords(const std::vector<LogRecord>& records) {
  std::size_t beacons = 0;
  for (const LogRecord& record : records) beacons += record.type == kBeacon || record.type == kBeaconWhileHopping;
  return beacons;
}

TEST_F(SurveyFlow, SwitchingTheLogOffWritesWhatWasCaptured) {
  AnalyzerProcess analyzer(Root(), {"--demo", "--clock", "2026-06-15T09:30:00"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  const std::uint64_t heard = LogAFewBeaconsAndSwitchOff(analyzer);
  ASSERT_GE(heard, 3u);

  std::vector<LogRecord> records;
  ASSERT_TRUE(ParseLog(ReadBytes(Root() / "LOG.KQ3"), records));
  EXPECT_GE(BeaconRecords(records), heard) << "beacons heard while logging are missing from the file";
  EXPECT_TRUE(FramesFollowStamps(records, 1));
  ExpectQuietStderr(analyzer);
}

// A log file someone made empty before the first flush is started with its header, so the
// log reader takes it.
TEST_F(SurveyFlow, AnEmptyLogFileGetsItsHeaderFirst) {
  AnalyzerProcess analyzer(Root(), {"--demo", "--clock", "2026-06-15T09:30:00"});
  ExpectReady(analyzer);
  if (HasFatalFailure()) return;
  const auto log = Root() / "LOG.KQ3";
  std::ofstream(log).close();
  ASSERT_EQ(std::filesystem::file_size(log), 0u);
  const std::uint64_t heard = LogAFewBeaconsAndSwitchOff(analyzer);
  ASSERT_GE(heard, 3u);

  std::vector<LogRecord> records;
  EXPECT_TRUE(ParseLog(ReadBytes(log), records));
  EXPECT_GE(BeaconRecords(records), heard);
  const kq3test::RunResult dump = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"dump", "--json", log.string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
  EXPECT_NE(dump.out, "");
  ExpectQuietStderr(analyzer);
}

}  // namespace
