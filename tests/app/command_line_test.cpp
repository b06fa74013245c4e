/*
 * Feeds argument lists to the command-line parser and checks the action, options or error that
 * come back. Parsing looks only at the text, so these tests name paths that need not exist.
 * Whether a path can be used is a second step: the fixture tests fill Options by hand and run
 * CheckPaths against a temporary folder. The last test covers the lookup that turns a --demo name
 * into a scenario file.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/scenario_lookup.h"

namespace {

using app::Action;

// The list holds no program name: its first element is already an option, and an empty list is a
// run without arguments.
app::ParseResult Parse(std::initializer_list<std::string_view> args) { return app::ParseCommandLine(args); }

TEST(CommandLine, DefaultsWithoutArguments) {
  const auto r = Parse({});
  ASSERT_EQ(r.action, Action::Run);
  EXPECT_EQ(r.options.scale, 2);
  EXPECT_EQ(r.options.audio, "sdl");
  EXPECT_FALSE(r.options.headless);
  EXPECT_FALSE(r.options.demo);
  EXPECT_TRUE(r.options.port.empty());
  EXPECT_FALSE(r.options.clock.has_value());
}

// Headless, the program plays nothing unless a sound output is asked for.
TEST(CommandLine, HeadlessRunsAreSilentUnlessAsked) {
  EXPECT_EQ(Parse({"--headless"}).options.audio, "none");
  // The value asked for equals the ordinary default, so silencing every headless run whose audio
  // ends up as "sdl" would fail here.
  EXPECT_EQ(Parse({"--headless", "--audio", "sdl"}).options.audio, "sdl");
  EXPECT_EQ(Parse({"--audio", "none"}).options.audio, "none");
}

TEST(CommandLine, ReadsEveryOption) {
  // --demo is left out because it is refused together with --port.
  const auto r = Parse({"--port", "/dev/pts/7", "--root", "/tmp/r", "--headless", "--control", "/tmp/c.sock",
                        "--scale", "3", "--clock", "2004-07-04T09:05:03", "--companion", "127.0.0.1:7000",
                        "--audio", "wav:/tmp/out.wav"});
  ASSERT_EQ(r.action, Action::Run) << r.error;
  EXPECT_EQ(r.options.port, "/dev/pts/7");
  EXPECT_EQ(r.options.root, "/tmp/r");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.controlPath, "/tmp/c.sock");
  EXPECT_EQ(r.options.scale, 3);
  // Stops the test before the empty optional would be dereferenced below.
  ASSERT_TRUE(r.options.clock.has_value());
  // The six fields all have different values, so two swapped fields would show.
  EXPECT_EQ(r.options.clock->year, 2004);
  EXPECT_EQ(r.options.clock->month, 7);
  EXPECT_EQ(r.options.clock->day, 4);
  EXPECT_EQ(r.options.clock->hour, 9);
  EXPECT_EQ(r.options.clock->minute, 5);
  EXPECT_EQ(r.options.clock->second, 3);
  EXPECT_EQ(r.options.companion, "127.0.0.1:7000");
  EXPECT_EQ(r.options.audio, "wav:/tmp/out.wav");
}

TEST(CommandLine, DemoTakesAnOptionalScenario) {
  EXPECT_TRUE(Parse({"--demo"}).options.demo);
  EXPECT_EQ(Parse({"--demo"}).options.demoScenario, "");
  EXPECT_EQ(Parse({"--demo", "office.json", "--headless"}).options.demoScenario, "office.json");
  // An argument that starts with dashes is not taken as the scenario: --headless stays an option
  // of its own and the scenario stays empty.
  const auto r = Parse({"--demo", "--headless"});
  EXPECT_EQ(r.options.demoScenario, "");
  EXPECT_TRUE(r.options.headless);
}

TEST(CommandLine, HelpAndVersionWinOverEverythingAfterThem) {
  EXPECT_EQ(Parse({"--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"--headless", "--version"}).action, Action::Version);
}

TEST(CommandLine, RefusesBadInputWithOneLine) {
  struct Case {
    std::vector<std::string_view> args;
    // Text the error must contain: the name of the option at fault.
    const char* mentions;
  };
  // Each row breaks one rule: an unknown option, a missing or empty value, a number out of range
  // or with text after it, a date or hour that does not exist, a port above 65535, or two options
  // that exclude each other.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--port"}, "--port"},
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "9"}, "--scale"},
      {{"--scale", "2x"}, "--scale"},
      {{"--clock", "2004-07-04 09:05:03"}, "--clock"},
      {{"--clock", "2004-02-30T00:00:00"}, "--clock"},
      {{"--clock", "2004-07-04T24:00:00"}, "--clock"},
      {{"--companion", "localhost"}, "--companion"},
      {{"--companion", "host:70000"}, "--companion"},
      {{"--audio", "alsa"}, "--audio"},
      {{"--audio", "wav:"}, "--audio"},
      {{"--root", ""}, "--root"},
      {{"--demo", "--port", "/dev/ttyS0"}, "--demo"},
  };
  for (const auto& c : cases) {
    const auto r = app::ParseCommandLine(c.args);
    EXPECT_EQ(r.action, Action::Fail) << c.mentions;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

// The capture log keeps the year in one byte from 2000: a year outside 2000..2255 would be logged
// as another one.
TEST(CommandLine, ClockYearsTheLogCanHoldOnly) {
  // The pairs 1999/2000 and 2255/2256 pin both ends of the range. 2256 is 256 years after 2000,
  // which one byte would wrap to 0 and log as 2000.
  const struct {
    std::string_view clock;
    bool accepted;
  } cases[] = {
      {"1970-01-01T00:00:00", false}, {"1999-12-31T23:59:59", false}, {"2000-01-01T00:00:00", true},
      {"2004-07-04T09:05:03", true},  {"2255-12-31T23:59:59", true},  {"2256-01-01T00:00:00", false},
      {"9999-12-31T23:59:59", false},
  };
  for (const auto& c : cases) {
    const auto r = Parse({"--clock", c.clock});
    EXPECT_EQ(r.action, c.accepted ? Action::Run : Action::Fail) << c.clock;
    if (c.accepted) continue;
    EXPECT_NE(r.error.find("--clock"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("2000 to 2255"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(CommandLine, LeapDayIsAValidClock) {
  // 2004 is a leap year and 2003 is not, so the same day passes once and fails once.
  EXPECT_EQ(Parse({"--clock", "2004-02-29T23:59:59"}).action, Action::Run);
  EXPECT_EQ(Parse({"--clock", "2003-02-29T00:00:00"}).action, Action::Fail);
}

class CheckPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/kq3-cli-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(CheckPathsTest, CreatesAMissingRootFolder) {
  app::Options o;
  // Two levels are missing, so creating only the last folder would not be enough.
  o.root = (dir_ / "a" / "b").string();
  // An empty reason means that the check succeeded.
  EXPECT_EQ(app::CheckPaths(o).Reason(), "");
  EXPECT_TRUE(std::filesystem::is_directory(o.root));
}

TEST_F(CheckPathsTest, NamesTheUnusablePath) {
  const auto file = dir_ / "plain-file";
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);

  app::Options rootIsFile;
  rootIsFile.root = file.string();
  EXPECT_NE(app::CheckPaths(rootIsFile).Reason().find("--root"), std::string::npos);

  app::Options controlNowhere;
  // The root is usable here and in the cases below, so the refusal can only come from the one bad
  // path.
  controlNowhere.root = dir_.string();
  // The socket's parent folder is what is missing; the socket file itself need not exist
  // beforehand.
  controlNowhere.controlPath = (dir_ / "missing" / "c.sock").string();
  EXPECT_NE(app::CheckPaths(controlNowhere).Reason().find("--control"), std::string::npos);

  app::Options wavNowhere;
  wavNowhere.root = dir_.string();
  wavNowhere.audio = "wav:" + (dir_ / "missing" / "o.wav").string();
  EXPECT_NE(app::CheckPaths(wavNowhere).Reason().find("--audio"), std::string::npos);

  app::Options scenarioMissing;
  scenarioMissing.root = dir_.string();
  scenarioMissing.demo = true;
  scenarioMissing.demoScenario = (dir_ / "none.json").string();
  EXPECT_NE(app::CheckPaths(scenarioMissing).Reason().find("--demo"), std::string::npos);
}

// --demo NAME finds the scenario by its name in the folders, first folder first; a name that is
// not there lists the names there are and the folders looked in.
TEST_F(CheckPathsTest, ScenariosAreFoundByNameInTheirFolders) {
  const auto installed = dir_ / "share" / "kq3" / "scenarios";
  const auto tree = dir_ / "tools" / "boardsim" / "scenarios";
  std::filesystem::create_directories(installed);
  std::filesystem::create_directories(tree);
  // drive.json is in both folders to test the order, office.json only in the second. Each
  // temporary stream closes its file at the end of the statement.
  for (const auto& file : {installed / "drive.json", tree / "drive.json", tree / "office.json"}) std::ofstream(file) << "{}";
  std::ofstream(tree / "notes.txt") << "not a scenario";
  const std::vector<std::filesystem::path> folders = {installed, tree, dir_ / "missing"};

  EXPECT_EQ(*app::FindScenario("drive", folders), installed / "drive.json");
  EXPECT_EQ(*app::FindScenario("drive.json", folders), installed / "drive.json");
  EXPECT_EQ(*app::FindScenario("office", folders), tree / "office.json");
  // A full path picks that very file, although the first folder has a drive.json too.
  EXPECT_EQ(*app::FindScenario((tree / "drive.json").string(), folders), tree / "drive.json");

  const auto missing = app::FindScenario("warehouse", folders);
  ASSERT_FALSE(missing);
  // drive is listed once despite its two files, notes.txt is not offered, and the folder that does
  // not exist is not named.
  EXPECT_EQ(missing.Reason(), "no scenario 'warehouse' in " + installed.string() + " or " + tree.string() +
                                  "; there are: drive, office");
  // With no existing folder to list, the reason names the missing one and says so.
  const auto nowhere = app::FindScenario("drive", {dir_ / "missing"});
  ASSERT_FALSE(nowhere);
  EXPECT_NE(nowhere.Reason().find((dir_ / "missing").string() + " (no such folder)"), std::string::npos);
  // A path that cannot be read is reported as such, without the list of names and folders.
  EXPECT_EQ(app::FindScenario((dir_ / "none.json").string(), folders).Reason(),
            "cannot read the scenario '" + (dir_ / "none.json").string() + "'");
}

}  // namespace
