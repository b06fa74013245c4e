// The program as a user starts it: its command line, its automation socket, its first words to
// the board, and how it copes without one.
#include "support/analyzer_process.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <iterator>

namespace {

using kq3test::AnalyzerProcess;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::COMMAND_SOFT_KEY_1;
using kq3test::COMMAND_VERSION;
using kq3test::ProgramPath;
using kq3test::PseudoTerminal;
using kq3test::RunProgram;
using kq3test::SPLASH_TAP;
using kq3test::TempFolder;
using nlohmann::json;

TEST(CommandLineOfTheProgram, HelpAndVersionExitZero) {
  for (const char* option : {"--help", "--version"}) {
    const auto r = RunProgram(ProgramPath("kq3"), {option});
    EXPECT_EQ(r.exitCode, 0) << option;
    EXPECT_FALSE(r.out.empty()) << option;
  }
}

TEST(CommandLineOfTheProgram, BadOptionsAndPathsExitTwoWithOneLine) {
  TempFolder folder;
  const auto file = folder.Path() / "file";
  std::ofstream(file) << "x";
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--scale", "zero"},
      {"--clock", "1999-12-31T23:59:59"},
      {"--headless", "--root", file.string()},
      {"--headless", "--root", folder.Path().string(), "--control", (folder.Path() / "no" / "s").string()},
      {"--headless", "--root", folder.Path().string(), "--control", file.string()},
      {"--headless", "--root", folder.Path().string(), "--demo", (folder.Path() / "none.json").string()},
  };
  for (const auto& args : cases) {
    const auto r = RunProgram(ProgramPath("kq3"), args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args.back() : "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// Without HOME and XDG_DATA_HOME there is no place for the root folder but wherever the program
// was started; it refuses instead of making one there. A root named on the command line is used.
TEST(CommandLineOfTheProgram, NoHomeAndNoDataFolderNeedAnExplicitRoot) {
  TempFolder folder;
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"-i", "-C", folder.Path().string(), ProgramPath("kq3").string(), "--headless",
                               "--audio", "none"});
    return RunProgram("/usr/bin/env", args);
  };

  const auto bare = run({});
  EXPECT_EQ(bare.exitCode, 2) << bare.err;
  EXPECT_EQ(bare.err.find('\n'), bare.err.size() - 1) << bare.err;
  EXPECT_NE(bare.err.find("--root"), std::string::npos) << bare.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "made a folder where it was started";

  // The run stops at the unusable control socket, after the root was taken and made.
  const auto root = folder.Path() / "root";
  const auto withRoot = run({"--root", root.string(), "--control", (folder.Path() / "no" / "s").string()});
  EXPECT_EQ(withRoot.exitCode, 2) << withRoot.err;
  EXPECT_NE(withRoot.err.find("--control"), std::string::npos) << withRoot.err;
  EXPECT_TRUE(std::filesystem::is_directory(root));
}

// A relative XDG_DATA_HOME would put the root wherever the program happened to be started; it is
// ignored as if unset: the root goes under HOME, or, without HOME, the program asks for --root.
TEST(CommandLineOfTheProgram, ARelativeDataFolderIsIgnored) {
  TempFolder folder;
  const auto started = folder.Path() / "started-here";
  const auto home = folder.Path() / "home";
  std::filesystem::create_directories(started);
  const auto run = [&](std::vector<std::string> environment) {
    std::vector<std::string> args = {"-i", "-C", started.string()};
    args.insert(args.end(), environment.begin(), environment.end());
    // The run stops at the unusable control socket, after the root was taken and made.
    args.insert(args.end(), {ProgramPath("kq3").string(), "--headless", "--audio", "none", "--control",
                             (folder.Path() / "no" / "s").string()});
    return RunProgram("/usr/bin/env", args);
  };
  for (const char* relative : {"data", "./data", "../data"}) {
    const auto withHome = run({std::string("XDG_DATA_HOME=") + relative, "HOME=" + home.string()});
    EXPECT_EQ(withHome.exitCode, 2) << relative << ": " << withHome.err;
    EXPECT_NE(withHome.err.find("--control"), std::string::npos) << relative << ": " << withHome.err;
    EXPECT_TRUE(std::filesystem::is_directory(home / ".local" / "share" / "kq3")) << relative;

    const auto withoutHome = run({std::string("XDG_DATA_HOME=") + relative});
    EXPECT_EQ(withoutHome.exitCode, 2) << relative;
    EXPECT_NE(withoutHome.err.find("--root"), std::string::npos) << relative << ": " << withoutHome.err;
    std::filesystem::remove_all(home);
  }
  EXPECT_TRUE(std::filesystem::is_empty(started)) << "made a folder where it was started";
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "made a folder beside where it was started";
}

class WithBoard : public ::testing::Test {
 protected:
  TempFolder folder_;
  PseudoTerminal board_;
  std::filesystem::path Root() { return folder_.Path() / "root"; }
};

TEST_F(WithBoard, FirstWordsToTheBoardAreTheFirmwareRequestAfterTwoSeconds) {
  ASSERT_TRUE(board_.IsOpen());
  const auto started = std::chrono::steady_clock::now();
  AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath()});
  ASSERT_TRUE(analyzer.Started());
  const auto bytes = board_.Read(5, 6000);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x11, 0x12, 0x01, 0x11, 0x13}));
  EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
  EXPECT_EQ(analyzer.Quit(), 0);
}

// A kill or Ctrl-C ends the program the clean way, through the frame's destructor, with exit code 0.
// Under the thread sanitizer this also checks that the stop races with no thread on its way out.
TEST_F(WithBoard, StopSignalsEndTheProgramCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath()});
    ASSERT_TRUE(analyzer.Started());
    ASSERT_TRUE(analyzer.Idle(8000));
    ASSERT_TRUE(analyzer.SendSignal(signal));
    EXPECT_EQ(analyzer.WaitForExit(15000), 0) << "signal " << signal << "; stderr: " << analyzer.Stderr();
  }
}

// The default loudspeaker on a machine that may have no sound card (these test machines have
// none): whatever the sound system found, at most one line of the program's own says so.
TEST_F(WithBoard, TheLoudspeakerIsLookedForQuietly) {
  AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath(), "--audio", "sdl"});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));
  const std::string err = analyzer.Stderr();
  EXPECT_EQ(analyzer.Quit(), 0);
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;  // the sound library's own lines
  if (!err.empty()) {
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(err.rfind("kq3: --audio sdl: no sound device (", 0), 0u) << err;
  }
}

TEST_F(WithBoard, ShowsTheStartUpPictureAndAnswersEveryRequest) {
  AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath(), "--clock", "2004-07-04T09:05:03"});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));

  const json state = analyzer.Ask({{"cmd", "state"}});
  ASSERT_EQ(state["ok"], true) << state.dump();
  EXPECT_EQ(state["screen"], 10);
  EXPECT_EQ(state["view"], "CKq3View");
  EXPECT_TRUE(state["receiver"].is_object());
  EXPECT_EQ(state["dialogs"], json::array());

  const auto shot = folder_.Path() / "client.png";
  const json answer = analyzer.Ask({{"cmd", "screenshot"}, {"path", shot.string()}});
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["width"], 240);
  EXPECT_EQ(answer["height"], 270);
  EXPECT_TRUE(std::filesystem::exists(shot));
  const json display = analyzer.Ask({{"cmd", "screenshot"}, {"path", shot.string()}, {"area", "display"}});
  EXPECT_EQ(display["height"], 320);

  for (const json& request : {json{{"cmd", "key"}, {"key", "LEFT"}}, json{{"cmd", "command"}, {"id", COMMAND_SOFT_KEY_1}},
                              json{{"cmd", "text"}, {"text", "x"}}, json{{"cmd", "controls"}},
                              json{{"cmd", "dialogs"}}}) {
    EXPECT_EQ(analyzer.Ask(request)["ok"], true) << request.dump();
  }
  EXPECT_EQ(analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}})["ok"], false);  // no box is open
  EXPECT_EQ(analyzer.Ask(json::parse(R"({"cmd":"nonsense"})"))["ok"], false);
  EXPECT_TRUE(analyzer.Idle());
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST_F(WithBoard, VersionCommandShowsTheVersionBox) {
  AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath()});
  ASSERT_TRUE(analyzer.Started());
  analyzer.Ask({{"cmd", "command"}, {"id", COMMAND_VERSION}});
  ASSERT_TRUE(analyzer.Idle(8000));
  const json dialogs = analyzer.Ask({{"cmd", "dialogs"}})["dialogs"];
  ASSERT_EQ(dialogs.size(), 1u) << dialogs.dump();
  EXPECT_EQ(dialogs[0]["text"].get<std::string>().rfind("Vestrel B, Version 3.61", 0), 0u);
  EXPECT_EQ(dialogs[0]["buttons"], json::array({"OK"}));
  EXPECT_EQ(analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}})["ok"], true);
  EXPECT_TRUE(analyzer.Idle());
  EXPECT_EQ(analyzer.Ask({{"cmd", "dialogs"}})["dialogs"], json::array());
}

// The main menu's five pictures are no form controls, but `controls` lists them all the same, and
// `control` taps them as a person would; on any other screen they are not listed.
TEST_F(WithBoard, MainMenuPicturesAreListedAndClickedAsControls) {
  AnalyzerProcess analyzer(Root(), {"--port", board_.DevicePath()});
  ASSERT_TRUE(analyzer.Started());
  // Past the start-up picture.
  ASSERT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}})["ok"], true);
  ASSERT_TRUE(analyzer.Idle(8000));
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], 20);

  struct Picture {
    int id;
    const char* caption;
    json rect;
    int screen;
  };
  const Picture pictures[] = {{136, "AP LIST", {20, 100, 70, 150}, 50},
                              {133, "UTILIZATION", {160, 100, 210, 150}, 120},
                              {134, "SPECTRUM", {90, 50, 140, 100}, 30},
                              {137, "SECURITY", {50, 180, 100, 230}, 90},
                              {135, "USAGE", {130, 180, 180, 230}, 110}};
  const json controls = analyzer.Ask({{"cmd", "controls"}})["controls"];
  ASSERT_EQ(controls.size(), std::size(pictures)) << controls.dump();
  for (size_t i = 0; i < std::size(pictures); ++i) {
    EXPECT_EQ(controls[i]["id"], pictures[i].id) << i;
    EXPECT_EQ(controls[i]["kind"], "picture") << i;
    EXPECT_EQ(controls[i]["caption"], pictures[i].caption) << i;
    EXPECT_EQ(controls[i]["rect"], pictures[i].rect) << i;
    EXPECT_EQ(controls[i]["screen"], pictures[i].screen) << i;
  }

  for (const Picture& p : pictures) {
    ASSERT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", p.id}})["ok"], true) << p.caption;
    ASSERT_TRUE(analyzer.Idle(8000));
    const json state = analyzer.Ask({{"cmd", "state"}});
    EXPECT_EQ(state["screen"], p.screen) << p.caption;
    // Away from the main menu the pictures are gone, and their numbers name nothing.
    const json away = analyzer.Ask({{"cmd", "controls"}});
    for (const json& c : away["controls"]) {
      EXPECT_NE(c["kind"], "picture") << p.caption;
    }
    EXPECT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", p.id}})["ok"], false) << p.caption;
    ASSERT_EQ(analyzer.Ask({{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}})["ok"], true);
    ASSERT_TRUE(analyzer.Idle(8000));
  }
  EXPECT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", 134}, {"select", 0}})["ok"], false);  // no list box
}

// Without a board the program says so once and stays usable.
TEST(WithoutBoard, MissingPortIsReportedOnceAndTheProgramGoesOn) {
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root", {"--port", (folder.Path() / "no-such-tty").string()});
  ASSERT_TRUE(analyzer.Started());
  const json dialogs = analyzer.WaitForDialogs(1);
  ASSERT_EQ(dialogs.size(), 1u) << dialogs.dump();
  EXPECT_EQ(dialogs[0]["text"], "Cannot Open Connection To Board.");
  EXPECT_EQ(dialogs[0]["buttons"], json::array({"OK"}));
  EXPECT_EQ(analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}})["ok"], true);
  ASSERT_TRUE(analyzer.Idle(8000));
  const json state = analyzer.Ask({{"cmd", "state"}});
  EXPECT_EQ(state["screen"], 10);
  EXPECT_EQ(state["dialogs"], json::array());
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST(WithoutBoard, ADeviceThatRefusesLineSettingsIsReported) {
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root", {"--port", "/dev/null"});
  ASSERT_TRUE(analyzer.Started());
  const json dialogs = analyzer.WaitForDialogs(1);
  ASSERT_EQ(dialogs.size(), 1u) << dialogs.dump();
  EXPECT_EQ(dialogs[0]["text"], "Could not SetCommState");
  analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}});
  EXPECT_EQ(analyzer.Quit(), 0);
}

}  // namespace
