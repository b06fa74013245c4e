// Message boxes as someone running the program meets them. Every box is one line on stderr, so a
// headless run says what it waits for. A box that a worker thread shows (the low-battery warning,
// the missing click file) holds up only that thread: taps, keys and commands go on reaching the
// screen until a tap on the box's own button answers it. The windowed program without a display
// says so and stops instead of running with a window nobody sees.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "platform/window/message_box_layout.h"
#include "platform/window/screen_geometry.h"

namespace {

using kq3test::AnalyzerProcess;
using kq3test::Eventually;
using kq3test::ProgramPath;
using kq3test::RunProgram;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int kBesideTheBoxX = 5, kBesideTheBoxY = 5;  // boxes are centred over the screen
constexpr int kScreenSplash = 10, kScreenMain = 20, kScreenOptions = 130;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::COMMAND_SNAPSHOT;
using kq3test::COMMAND_VERSION;
constexpr char kOpenFailedText[] = "Cannot Open Connection To Board.";
constexpr char kLowBatteryText[] = "WARNING: Vestrel Battery is Low!";

// A scene whose board reports a low battery a second after it starts.
constexpr char kLowBatteryScenario[] = R"({
  "name": "a battery running down",
  "board": {"firmware": "3.61", "serial": "VB0042"},
  "accessPoints": [{"mac": "02:1a:2b:00:01:01", "ssid": "CORP", "channel": 6, "levelDbm": -50}],
  "events": [{"atSeconds": 1, "kind": "lowBattery"}]
})";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& wanted) {
  for (const std::string& line : Lines(text))
    if (line == wanted) return true;
  return false;
}

class Boxes : public ::testing::Test {
 protected:
  std::filesystem::path Root() const { return folder_.Path() / "root"; }

  static int Screen(AnalyzerProcess& analyzer) { return analyzer.Ask({{"cmd", "state"}})["screen"].get<int>(); }

  // Where a person taps to press OK on a box with this text and no caption, in client pixels.
  static json TapOnOk(const char* text) {
    const gdi::Rect ok = window::LayOutMessageBox(text, "", window::MB_OK).buttons.at(0).rect;
    return {{"cmd", "tap"}, {"x", (ok.left + ok.right) / 2},
            {"y", (ok.top + ok.bottom) / 2 - window::CLIENT_AREA_RECT.top}};
  }

  TempFolder folder_;
};

TEST_F(Boxes, AHeadlessRunThatCannotOpenItsPortSaysSoOnStderr) {
  AnalyzerProcess analyzer(Root(), {"--port", "/dev/nonexistent"});
  ASSERT_TRUE(analyzer.Started());
  const json dialogs = analyzer.WaitForDialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]["text"], kOpenFailedText);
  // The box keeps its words; its line on stderr names the device and what it answered.
  const std::string line = std::string(kOpenFailedText) + " (/dev/nonexistent: No such file or directory)";
  EXPECT_TRUE(Eventually([&] { return HasLine(analyzer.Stderr(), line); })) << analyzer.Stderr();
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST_F(Boxes, TheSnapshotBoxNamesTheDevicesFileAndItsLineTheRealOne) {
  AnalyzerProcess analyzer(Root(), {"--demo"});
  ASSERT_TRUE(analyzer.Started());
  analyzer.Do({{"cmd", "tap"}, {"x", kq3test::SPLASH_TAP.x}, {"y", kq3test::SPLASH_TAP.y}});
  analyzer.Do({{"cmd", "tap"}, {"x", kq3test::SPECTRUM_PICTURE_TAP.x}, {"y", kq3test::SPECTRUM_PICTURE_TAP.y}});
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_SNAPSHOT}});
  const json dialogs = analyzer.WaitForDialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]["text"], "Snapshot data has been saved to \\KQ000001.kqs");
  const std::string line = "Snapshot data has been saved to \\KQ000001.kqs (" + (Root() / "KQ000001.kqs").string() + ")";
  EXPECT_TRUE(Eventually([&] { return HasLine(analyzer.Stderr(), line); })) << analyzer.Stderr();
  EXPECT_TRUE(std::filesystem::exists(Root() / "KQ000001.kqs"));
  analyzer.Do({{"cmd", "answer"}, {"button", "OK"}});
}

TEST_F(Boxes, ACaptionComesFirstAndAMultiLineTextBecomesOneLine) {
  // An existing root without the click file: the click generator's thread complains at start-up.
  std::filesystem::create_directories(Root());
  AnalyzerProcess analyzer(Root(), {"--demo"});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_EQ(analyzer.WaitForDialogs(1).size(), 1u);
  const std::string line = "File I/O Error: Unable to open geiger file (" + (Root() / "windows" / "spike.wav").string() +
                           ": cannot be read; kq3 puts its own click there in a root folder it makes, any 8-bit mono "
                           "PCM WAVE file will do)";
  EXPECT_TRUE(Eventually([&] { return HasLine(analyzer.Stderr(), line); })) << analyzer.Stderr();
  while (!analyzer.Ask({{"cmd", "dialogs"}})["dialogs"].empty()) analyzer.Do({{"cmd", "answer"}, {"button", "OK"}});

  // The version box has three lines and no caption; the lines are joined with a space each.
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_VERSION}});
  const json version = analyzer.WaitForDialogs(1);
  ASSERT_EQ(version.size(), 1u);
  std::string joined = version[0]["text"].get<std::string>();
  for (char& c : joined)
    if (c == '\n') c = ' ';
  ASSERT_NE(joined, version[0]["text"].get<std::string>()) << "the version text is no longer multi-line";
  EXPECT_TRUE(Eventually([&] { return HasLine(analyzer.Stderr(), joined); })) << analyzer.Stderr();
  analyzer.Do({{"cmd", "answer"}, {"button", "OK"}});
}

TEST_F(Boxes, TheLowBatteryWarningLeavesTheScreenUsableUntilItsOkIsTapped) {
  const auto scenario = folder_.Path() / "battery.json";
  std::ofstream(scenario) << kLowBatteryScenario;
  AnalyzerProcess analyzer(Root(), {"--demo", scenario.string()});
  ASSERT_TRUE(analyzer.Started());
  const json dialogs = analyzer.WaitForDialogs(1, 30000);
  ASSERT_EQ(dialogs.size(), 1u);
  ASSERT_EQ(dialogs[0]["text"], kLowBatteryText);
  EXPECT_TRUE(HasLine(analyzer.Stderr(), kLowBatteryText)) << analyzer.Stderr();
  ASSERT_EQ(Screen(analyzer), kScreenSplash);

  // A tap on the box, but not on its button, is the box's: it neither answers it nor reaches the
  // start-up picture under it (which any tap leaves).
  const gdi::Rect text = window::LayOutMessageBox(kLowBatteryText, "", window::MB_OK).text;
  analyzer.Do({{"cmd", "tap"}, {"x", text.left + 2}, {"y", text.top + 2 - window::CLIENT_AREA_RECT.top}});
  EXPECT_EQ(Screen(analyzer), kScreenSplash);
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"].size(), 1u);

  // The warning came from the receive thread: the user-interface thread goes on taking input.
  analyzer.Do({{"cmd", "tap"}, {"x", kBesideTheBoxX}, {"y", kBesideTheBoxY}});
  EXPECT_EQ(Screen(analyzer), kScreenMain) << "a tap beside the box did not reach the start-up picture";
  analyzer.Do({{"cmd", "key"}, {"key", "RIGHT"}});
  EXPECT_EQ(Screen(analyzer), kScreenOptions) << "the Right key did not reach the main menu";
  analyzer.Do({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  EXPECT_EQ(Screen(analyzer), kScreenMain) << "the Main Menu command did not reach the frame";
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"].size(), 1u);

  // The box answers a tap on its own button.
  analyzer.Do(TapOnOk(kLowBatteryText));
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array());
  EXPECT_EQ(Screen(analyzer), kScreenMain) << "the tap on OK reached the screen under the box too";
  EXPECT_EQ(analyzer.Quit(), 0);
}

// Without a window system SDL would fall back on a driver that draws into memory only, and one
// named outright is no display either.
TEST(WindowedWithoutADisplay, SaysSoInOneLineAndExitsTwo) {
  TempFolder folder;
  const std::vector<std::vector<std::string>> environments = {
      {"-u", "SDL_VIDEODRIVER"},
      {"SDL_VIDEODRIVER=offscreen"},
  };
  for (const std::vector<std::string>& environment : environments) {
    std::vector<std::string> args = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "WAYLAND_SOCKET"};
    args.insert(args.end(), environment.begin(), environment.end());
    args.insert(args.end(), {ProgramPath("kq3").string(), "--root", (folder.Path() / "root").string(), "--audio",
                             "none", "--port", "/dev/nonexistent"});
    const auto result = RunProgram("/usr/bin/env", args);
    EXPECT_EQ(result.exitCode, 2) << environment.back() << ": " << result.err;
    EXPECT_EQ(Lines(result.err).size(), 1u) << environment.back() << ": " << result.err;
    EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--headless"), std::string::npos) << result.err;
  }
}

}  // namespace
