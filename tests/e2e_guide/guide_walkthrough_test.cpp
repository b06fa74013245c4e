// The user guide's walkthroughs (docs/guide.md, "A first survey ..."), step by step against the
// real programs: what a step tells the reader to do is done through the automation socket as a
// person would do it (taps, keys, the command bar, the shell commands it names), and what the step
// says the reader will see is checked in the program's state, its message boxes and its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

namespace {

namespace fs = std::filesystem;
using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int kScreenMain = 20, kScreenStations = 50, kScreenMultipath = 60, kScreenDelaySpread = 70;
constexpr int kScreenGeiger = 80, kScreenSecurity = 90, kScreenSpectrum = 30, kScreenSpectrumCh = 40;
constexpr int kScreenOptions = 130;
constexpr char kRogue[] = "06DEADBEEF01";
// The band sweep's samples: 273 from 2401 MHz in steps of (2494.656 - 2401) / 272 MHz, in 1/256 dBm.
constexpr double kFirstSampleMhz = 2401.0, kSampleStepMhz = (2494.656 - 2401.0) / 272;
constexpr int kLevelUnitsPerDb = 256;

using gdi::Point;
using kq3test::AP_LIST_PICTURE_TAP, kq3test::SECURITY_PICTURE_TAP, kq3test::SPECTRUM_PICTURE_TAP, kq3test::SPLASH_TAP;

class GuideWalk {
 public:
  explicit GuideWalk(AnalyzerProcess& analyzer) : analyzer_(analyzer) {}

  void Tap(Point p) { analyzer_.Do({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}}); }
  void Key(const char* key) { analyzer_.Do({{"cmd", "key"}, {"key", key}}); }
  void MainMenu() { analyzer_.Do({{"cmd", "command"}, {"id", kq3test::COMMAND_MAIN_MENU}}); }
  void Control(int id) { analyzer_.Do({{"cmd", "control"}, {"id", id}}); }
  void Select(int listId, int item) { analyzer_.Do({{"cmd", "control"}, {"id", listId}, {"select", item}}); }
  // The state once it holds; a failure naming what was waited for otherwise.
  json When(const std::string& what, const std::function<bool(const json&)>& holds) {
    const json state = kq3test::StateWhen(analyzer_, holds);
    EXPECT_FALSE(state.is_null()) << "never: " << what;
    return state.is_null() ? json::object() : state;
  }
  json OnScreen(int screen) {
    return When("screen " + std::to_string(screen), [screen](const json& s) { return s.value("screen", 0) == screen; });
  }
  // A switch of the options screen as the receiver state holds it: logEnabled, securityEnabled.
  int Switch(const char* name) { return analyzer_.Ask({{"cmd", "state"}})["receiver"].value(name, -1); }
  // Steps 1 and 2 of both walks: past the start-up picture to the main menu, then the AP list.
  json ToTheApList(std::size_t accessPoints) {
    Tap(SPLASH_TAP);
    OnScreen(kScreenMain);
    Tap(AP_LIST_PICTURE_TAP);
    OnScreen(kScreenStations);
    return When(std::to_string(accessPoints) + " access points on the list", [&](const json& s) {
      return std::count_if(s["apTable"].begin(), s["apTable"].end(),
                           [](const json& r) { return r.value("kind", 0) == 1; }) >= static_cast<long>(accessPoints);
    });
  }

 private:
  AnalyzerProcess& analyzer_;
};

std::vector<std::string> Strings(const json& list) {
  std::vector<std::string> out;
  for (const json& entry : list) out.push_back(entry.get<std::string>());
  return out;
}

// Steps 1 to 5 of "A first survey with the virtual board", on `kq3 --demo`.
TEST(GuideWalkthrough, AFirstSurveyWithTheVirtualBoard) {
  TempFolder folder;
  const fs::path root = folder.Path() / "root";
  AnalyzerProcess analyzer(root, {"--demo"});
  ASSERT_TRUE(analyzer.Started());
  GuideWalk walk(analyzer);

  // 1. The main menu shows "Firmware 3.61" and "SN VB0042" once the virtual board has answered.
  walk.Tap(SPLASH_TAP);
  const json menu = walk.When("the board's identity", [](const json& s) {
    return s.value("screen", 0) == kScreenMain && s["receiver"].value("firmwareVersion", "0.00") != "0.00";
  });
  EXPECT_EQ(menu["receiver"].value("firmwareVersion", ""), "3.61");
  EXPECT_EQ(menu["receiver"].value("serialNumber", ""), "VB0042");

  // 2. AP LIST: within a few seconds the office's access points, with channels, levels and
  // protection; the pages turn with Up and Down.
  walk.Tap(AP_LIST_PICTURE_TAP);
  walk.OnScreen(kScreenStations);
  const json listed = walk.When("a full page of access points", [](const json& s) {
    return std::count_if(s["apTable"].begin(), s["apTable"].end(), [](const json& r) { return r["kind"] == 1; }) >= 6;
  });
  for (const json& record : listed["apTable"]) {
    EXPECT_GE(record.value("channel", 0), 1) << record.dump();
    EXPECT_LE(record.value("channel", 0), 14) << record.dump();
    EXPECT_LT(record.value("rssi", 0), 0) << record.dump();
    EXPECT_TRUE(record.contains("protection")) << record.dump();
  }
  walk.Key("DOWN");
  walk.Key("UP");
  EXPECT_EQ(walk.OnScreen(kScreenStations).value("screen", 0), kScreenStations);

  // 3. A row: the multipath screen follows that access point; Left the delay spread, Right the
  // geiger screen.
  walk.Tap(kq3test::StationRowTap(1));
  const json followed = walk.When("an access point followed on the multipath screen", [](const json& s) {
    return s.value("screen", 0) == kScreenMultipath && s["receiver"]["selectedAp"].value("mac", "") != "";
  });
  const std::string mac = followed["receiver"]["selectedAp"].value("mac", "");
  EXPECT_TRUE(std::any_of(listed["apTable"].begin(), listed["apTable"].end(),
                          [&](const json& r) { return r.value("mac", "") == mac; }))
      << mac << " is not one of the listed";
  walk.Key("LEFT");
  walk.OnScreen(kScreenDelaySpread);
  walk.Key("RIGHT");
  walk.OnScreen(kScreenMultipath);
  walk.Key("RIGHT");
  walk.OnScreen(kScreenGeiger);

  // 4. "Main Menu", then SPECTRUM: the band, with the office's microwave oven near 2455 MHz; the
  // shade moves with Left and Right, Up opens the shaded channel.
  walk.MainMenu();
  walk.Tap(SPECTRUM_PICTURE_TAP);
  walk.OnScreen(kScreenSpectrum);
  const auto oven = static_cast<std::size_t>((2455.0 - kFirstSampleMhz) / kSampleStepMhz + 0.5);
  int strongestAtTheOven = -200 * kLevelUnitsPerDb;
  walk.When("the oven above -60 dBm at 2455 MHz", [&](const json& s) {
    const json& sweep = s["receiver"]["bandSweep"];
    if (sweep.size() > oven) strongestAtTheOven = std::max(strongestAtTheOven, sweep[oven].get<int>());
    return strongestAtTheOven > -60 * kLevelUnitsPerDb;
  });
  walk.Key("RIGHT");
  walk.Key("LEFT");
  walk.Key("UP");
  walk.When("the shaded channel's spectrum", [](const json& s) {
    const json& sweep = s["receiver"]["channelSweep"];
    return s.value("screen", 0) == kScreenSpectrumCh && sweep.value("channel", 0) >= 1 &&
           std::any_of(sweep["samples"].begin(), sweep["samples"].end(), [](const json& v) { return v != 0; });
  });

  // 5. Right on the main menu opens the options: tick Enable Log File, walk on, untick it; then
  // kq3log dump lists what was recorded and kq3log pcap writes a capture for Wireshark.
  walk.MainMenu();
  walk.Key("RIGHT");
  walk.OnScreen(kScreenOptions);
  walk.Control(kq3test::CONTROL_ENABLE_LOG);
  EXPECT_EQ(walk.Switch("logEnabled"), 1);
  walk.MainMenu();
  walk.Tap(AP_LIST_PICTURE_TAP);
  walk.When("captures logged", [](const json& s) { return s["receiver"].value("totalFrames", 0) > 50; });
  walk.MainMenu();
  walk.Key("RIGHT");
  walk.Control(kq3test::CONTROL_ENABLE_LOG);
  EXPECT_EQ(walk.Switch("logEnabled"), 0);
  const fs::path log = root / "LOG.KQ3";
  ASSERT_TRUE(fs::exists(log));
  const auto dump = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"dump", log.string()});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_GT(std::count(dump.out.begin(), dump.out.end(), '\n'), 20) << dump.out;
  const fs::path pcap = folder.Path() / "walk.pcap";
  const auto exported = kq3test::RunProgram(kq3test::ProgramPath("kq3log"), {"pcap", log.string(), pcap.string()});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_GT(fs::file_size(pcap), 24u) << "more than the pcap header";
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// Step 6: the office's authorized list retrieved, the alarm armed, and then exactly one ALERT,
// for the rogue that comes on the air after a minute, which AUTH then authorizes. The office floor
// runs on the virtual board with its clock ten times as fast (kq3 --port on it, as --demo does
// itself), so the guide's minute passes in six seconds.
TEST(GuideWalkthrough, TheAlarmGoesOffOnceForTheRogueAfterTheOfficesListIsRetrieved) {
  TempFolder folder;
  const fs::path root = folder.Path() / "root";
  const fs::path link = folder.Path() / "board";
  kq3test::BackgroundProgram board(kq3test::ProgramPath("kq3-boardsim"), {"--speed", "10", "--link", link.string()});
  ASSERT_TRUE(board.Running());
  ASSERT_TRUE(kq3test::Eventually([&] { return fs::exists(link); }));
  AnalyzerProcess analyzer(root, {"--port", link.string()});
  ASSERT_TRUE(analyzer.Started());
  // cp tools/boardsim/scenarios/office-auth.lst ~/.local/share/kq3/auth.lst
  fs::copy_file(fs::path(KQ3_SCENARIO_DIR) / "office-auth.lst", root / "auth.lst");
  GuideWalk walk(analyzer);
  walk.ToTheApList(3);

  // RETRIEVE on the security screen: "AUTHORIZED (20 items)".
  walk.MainMenu();
  walk.Tap(SECURITY_PICTURE_TAP);
  walk.OnScreen(kScreenSecurity);
  walk.Control(kq3test::CONTROL_RETRIEVE_LISTS);
  const json retrieved = walk.When("the list retrieved", [](const json& s) { return s["authList"].size() == 20; });
  EXPECT_EQ(std::count(retrieved["authList"].begin(), retrieved["authList"].end(), kRogue), 0);

  // Enable Security in the options, then back to the AP list.
  walk.MainMenu();
  walk.Key("RIGHT");
  walk.OnScreen(kScreenOptions);
  walk.Control(kq3test::CONTROL_ENABLE_SECURITY);
  EXPECT_EQ(walk.Switch("securityEnabled"), 1);
  walk.MainMenu();
  walk.Tap(AP_LIST_PICTURE_TAP);
  const json alerts = analyzer.WaitForDialogs(1, 30000);
  ASSERT_EQ(alerts.size(), 1u) << alerts.dump();
  EXPECT_EQ(alerts[0].value("caption", ""), "ALERT!");
  EXPECT_EQ(alerts[0].value("text", ""), std::string("AP#") + kRogue + " is not authorized.");
  // The rogue goes on sending, the rest of the office too: nothing more goes off.
  const json after = walk.When("the rogue heard again", [](const json& s) {
    return std::any_of(s["apTable"].begin(), s["apTable"].end(), [](const json& r) { return r["mac"] == kRogue; }) &&
           s["receiver"].value("totalFrames", 0) > 400;
  });
  EXPECT_EQ(after["dialogs"].size(), 1u) << after["dialogs"].dump();
  analyzer.Do({{"cmd", "answer"}, {"button", "OK"}});

  // On the security screen it stands in the unauthorized list; AUTH moves it to the authorized one.
  walk.MainMenu();
  walk.Tap(SECURITY_PICTURE_TAP);
  const json listedRogue = walk.OnScreen(kScreenSecurity);
  EXPECT_EQ(Strings(listedRogue["unauthList"]), std::vector<std::string>{kRogue});
  walk.Select(kq3test::CONTROL_UNAUTH_LIST, 0);
  walk.Control(kq3test::CONTROL_AUTHORIZE);
  const json authorized = walk.When("the rogue authorized", [](const json& s) { return s["unauthList"].empty(); });
  EXPECT_EQ(Strings(authorized["authList"]).back(), kRogue);
  EXPECT_EQ(authorized["dialogs"].size(), 0u);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// "Without a radio, a capture replays the same way": step 1 of the real-radio walk on
// `kq3 --radio "--pcap capture.pcap"`, with a capture of real beacons: the networks appear with the
// protection their beacons announce.
TEST(GuideWalkthrough, ACaptureReplaysAsARealRadioWould) {
  TempFolder folder;
  const std::string capture = std::string(KQ3_TESTDATA_DIR) + "/pcap/ssid-logger_beacons.pcap";
  AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--pcap " + capture + " --fast"});
  ASSERT_TRUE(analyzer.Started());
  GuideWalk walk(analyzer);
  const json listed = walk.ToTheApList(5);
  std::set<std::string> protections;
  for (const json& record : listed["apTable"]) protections.insert(record.value("protection", "?"));
  EXPECT_TRUE(protections.count("WPA2")) << listed["apTable"].dump();
  for (const std::string& shown : protections)
    EXPECT_TRUE((std::set<std::string>{"", "WEP", "WPA", "WPA2", "WPA3"}.count(shown))) << shown;
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

}  // namespace
