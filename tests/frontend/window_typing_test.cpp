// Typing into the security screen's address box in the real window: kq3 in its SDL window on an
// Xvfb server of the test's own, driven by real X input events from xdotool (pointer clicks,
// keystrokes through the keyboard map), as a person at a keyboard would drive it. The automation
// socket only reads what the program then holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/png/png_file.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"
#include "xvfb_server.h"

namespace {

using kq3test::AnalyzerProcess;
using nlohmann::json;

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr int kScale = 2;
// The command bar above the client area, in display pixels.
constexpr int kCommandBarHeight = 26;
constexpr int kAuthEntry = kq3test::CONTROL_AUTH_ENTRY, kAuthList = kq3test::CONTROL_AUTH_LIST;
// The controls' and pictures' centres, in client pixels.
constexpr int kStartupX = kq3test::SPLASH_TAP.x, kStartupY = kq3test::SPLASH_TAP.y;
constexpr int kSecurityPictureX = kq3test::SECURITY_PICTURE_TAP.x, kSecurityPictureY = kq3test::SECURITY_PICTURE_TAP.y;
constexpr int kEntryX = 60, kEntryY = 24;
constexpr int kAddX = 206, kAddY = 24;
constexpr int kKeypadFiveX = 26, kKeypadFiveY = 97;  // the keypad's 5: first column, second row

class WindowTyping : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frontend_test::XvfbServer::IsInstalled()) << frontend_test::XvfbServer::XVFB_PATH << " is missing";
    ASSERT_EQ(access(kXdotool, X_OK), 0) << kXdotool << " is missing (scripts/setup installs it)";
    ASSERT_EQ(xvfb.Start(), "");
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    analyzer = std::make_unique<AnalyzerProcess>(folder.Path() / "root",
                                                 std::vector<std::string>{"--demo", "--scale", std::to_string(kScale)},
                                                 kq3test::RunAs::TestUser, std::filesystem::path{},
                                                 kq3test::ShownIn::Window);
    ASSERT_TRUE(analyzer->Started());
    const kq3test::RunResult found =
        kq3test::RunProgram(kXdotool, {"search", "--sync", "--onlyvisible", "--pid", std::to_string(analyzer->Pid())}, 20000);
    ASSERT_EQ(found.exitCode, 0) << found.err;
    window = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(window.empty());
  }

  void Xdotool(const std::vector<std::string>& args) {
    const kq3test::RunResult run = kq3test::RunProgram(kXdotool, args);
    ASSERT_EQ(run.exitCode, 0) << "xdotool " << testing::PrintToString(args) << ": " << run.err;
  }
  // A click of the mouse's left button at a point of the client area, in the window's pixels.
  void Click(int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x * kScale),
             std::to_string((y + kCommandBarHeight) * kScale), "click", "1"});
  }
  void Type(const std::string& text) { Xdotool({"type", "--delay", "5", text}); }
  void Key(const std::string& key) { Xdotool({"key", key}); }

  json Control(const json& controls, int id) {
    for (const json& control : controls)
      if (control.value("id", 0) == id) return control;
    return nullptr;
  }
  // The security form's controls once holds(controls) is true; null after the polling limit. X
  // events reach the program when its connection is read, so what they did is waited for.
  json ControlsWhen(const std::function<bool(const json&)>& holds) {
    json last;
    const bool reached = kq3test::Eventually([&] {
      last = analyzer->Ask({{"cmd", "controls"}})["controls"];
      return last.is_array() && holds(last);
    });
    EXPECT_TRUE(reached) << "controls: " << last.dump();
    return reached ? last : json();
  }
  json EntryBoxHolds(const std::string& text) {
    return ControlsWhen([&](const json& c) { return Control(c, kAuthEntry).value("text", "") == text; });
  }
  json AuthListShows(const std::vector<std::string>& items) {
    return ControlsWhen([&](const json& c) {
      const json list = Control(c, kAuthList);
      return list.is_object() && list.value("items", json::array()) == json(items);
    });
  }
  // How many pixels of the red the screen draws its words in lie in the row under the SAVE and
  // RETRIEVE buttons, where a refused address is said.
  int RedPixelsInTheRefusalRow() {
    const std::filesystem::path shot = folder.Path() / "security.png";
    EXPECT_EQ(analyzer->Ask({{"cmd", "screenshot"}, {"path", shot.string()}, {"area", "client"}}).value("ok", false),
              true);
    png::RgbImage image;
    if (png::ReadPng(shot.string(), image) != "") return -1;
    int red = 0;
    for (int y = 244; y < 256; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
        red += image.rgb[i] > 200 && image.rgb[i + 1] < 60 && image.rgb[i + 2] < 60 ? 1 : 0;
      }
    }
    return red;
  }

  frontend_test::XvfbServer xvfb;
  kq3test::TempFolder folder;
  std::unique_ptr<AnalyzerProcess> analyzer;
  std::string window;
};

TEST_F(WindowTyping, AnAddressTypedOnTheKeyboardGoesOnTheListAndAnythingElseIsRefused) {
  Click(kStartupX, kStartupY);
  ASSERT_TRUE(kq3test::WaitForState(*analyzer, [](const json& s) { return s.value("screen", 0) == 20; }));
  Click(kSecurityPictureX, kSecurityPictureY);
  ASSERT_TRUE(kq3test::WaitForState(*analyzer, [](const json& s) { return s.value("screen", 0) == 90; }));

  Click(kEntryX, kEntryY);
  Type("02:1a:2b:00:01:03");
  ASSERT_FALSE(EntryBoxHolds("02:1a:2b:00:01:03").is_null());
  Click(kAddX, kAddY);
  ASSERT_FALSE(AuthListShows({"021A2B000103"}).is_null());
  EXPECT_EQ(analyzer->Ask({{"cmd", "state"}})["authList"], json::array({"021A2B000103"}));
  ASSERT_TRUE(analyzer->Idle());
  EXPECT_EQ(RedPixelsInTheRefusalRow(), 0);

  // Not an address: the list stays as it was and the screen says why.
  Click(kEntryX, kEntryY);
  Type("hello");
  ASSERT_FALSE(EntryBoxHolds("hello").is_null());
  Click(kAddX, kAddY);
  ASSERT_TRUE(kq3test::Eventually([&] { return analyzer->Idle() && RedPixelsInTheRefusalRow() > 50; }))
      << "no refusal under the buttons";
  EXPECT_EQ(analyzer->Ask({{"cmd", "state"}})["authList"], json::array({"021A2B000103"}));
  EXPECT_FALSE(AuthListShows({"021A2B000103"}).is_null());
}

// Backspace, Delete, Home and End edit the box, a key of the on-screen keypad types into it
// between keystrokes, and Enter adds what it holds.
TEST_F(WindowTyping, TheEditingKeysTheKeypadAndEnterWorkTogether) {
  Click(kStartupX, kStartupY);
  ASSERT_TRUE(kq3test::WaitForState(*analyzer, [](const json& s) { return s.value("screen", 0) == 20; }));
  Click(kSecurityPictureX, kSecurityPictureY);
  ASSERT_TRUE(kq3test::WaitForState(*analyzer, [](const json& s) { return s.value("screen", 0) == 90; }));

  Click(kEntryX, kEntryY);  // the keypad opens over the lists
  Type("x02-1a-2b-00-01-077");
  Key("BackSpace");
  Key("Home");
  Key("Delete");
  ASSERT_FALSE(EntryBoxHolds("02-1a-2b-00-01-07").is_null());
  Key("End");
  Key("BackSpace");
  Click(kKeypadFiveX, kKeypadFiveY);
  ASSERT_FALSE(EntryBoxHolds("02-1a-2b-00-01-05").is_null());
  Key("Return");
  ASSERT_FALSE(AuthListShows({"021A2B000105"}).is_null());
  EXPECT_EQ(Control(EntryBoxHolds(""), kAuthEntry).value("text", "?"), "");
}

}  // namespace
