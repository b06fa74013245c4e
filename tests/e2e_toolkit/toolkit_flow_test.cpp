// The start-up picture, the main menu and the frame's navigation in the real program: the board
// modes on the serial line, and screenshots before and after the virtual board's handshake, with
// and without GPS. With KQ3_DOCS_DIR set the screenshots are also written there (the README's
// pictures in docs/ are made this way).
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/png/png_file.h"

namespace {

using kq3test::WaitForState;

using kq3test::AnalyzerProcess;
using kq3test::PseudoTerminal;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::COMMAND_MAIN_MENU;
using kq3test::SPECTRUM_PICTURE_TAP;
using kq3test::SPLASH_TAP;
// Each run in these tests gets this as its --clock. The GPS track in Scenario starts at the same
// moment.
constexpr char kClock[] = "2004-07-04T09:05:03";

// The board's frame of one mode message: 11 12, type 3, the mode, 11 13.
std::vector<std::uint8_t> ModeMessage(std::uint8_t mode) { return {0x11, 0x12, 0x03, mode, 0x11, 0x13}; }

// Builds the JSON in pieces: the first literal stops after the accessPoints array with the object
// still open, so the GPS member can follow with its own leading comma. The closing brace is added
// last in both cases. A member added to the first piece must not leave a trailing comma.
std::string Scenario(bool withGps) {
  std::string text = R"({
  "name": "one access point at the desk",
  "board": {"firmware": "3.61", "serial": "VB0042"},
  "accessPoints": [{"mac": "02:1a:2b:00:01:01", "ssid": "CORP", "channel": 6, "levelDbm": -52}])";
  if (withGps) {
    text += R"(,
  "gps": {"track": [{"atSeconds": 0, "latitude": 52.37403, "longitude": 4.88969, "heightM": 12}],
          "fix": "3d", "satellites": 8, "start": "2004-07-04T09:05:03"})";
  }
  return text + "\n}\n";
}

// Colour parts as ints, with the equality that EXPECT_EQ and EXPECT_NE need.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class ToolkitFlow : public ::testing::Test {
 protected:
  std::filesystem::path Root() const { return folder_.Path() / "root"; }

  // Sends one request and then waits up to 8 s for the program to go idle, so the caller's next
  // look at the state or the picture comes after the request's effects. A failure is recorded but
  // doesn't stop the test.
  void Do(AnalyzerProcess& analyzer, const json& request) {
    const json answer = analyzer.Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer.Idle(8000)) << request.dump();
  }
  void Tap(AnalyzerProcess& analyzer, int x, int y) { Do(analyzer, {{"cmd", "tap"}, {"x", x}, {"y", y}}); }

  // A screenshot of the whole display, kept as `name` in the docs folder when one is given.
  png::RgbImage Screenshot(AnalyzerProcess& analyzer, const std::string& name) {
    const auto path = folder_.Path() / name;
    Do(analyzer, {{"cmd", "screenshot"}, {"path", path.string()}, {"area", "display"}});
    png::RgbImage image;
    // ReadPng reports success as an empty string.
    EXPECT_EQ(png::ReadPng(path.string(), image), "") << path;
    // An unset and an empty variable both mean no copy. Without overwrite_existing a second run
    // would throw on the pictures already there.
    if (const char* docs = std::getenv("KQ3_DOCS_DIR"); docs && *docs)
      std::filesystem::copy_file(path, std::filesystem::path(docs) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    return image;
  }

  // Reads a pixel given in client coordinates from a picture of the whole display, stored row by
  // row with three bytes a pixel. Client (0, 240) is display row 266, so in a picture 240 wide it
  // starts at byte 266 * 240 * 3 = 191520. The point must lie inside the image.
  static Rgb PixelAt(const png::RgbImage& image, int x, int clientY) {
    const int y = clientY + 26;  // the client area starts below the command bar
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
  }

  std::filesystem::path WriteScenario(bool withGps) {
    const auto path = folder_.Path() / (withGps ? "gps.json" : "desk.json");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is handed to the program.
    std::ofstream(path) << Scenario(withGps);
    return path;
  }

  TempFolder folder_;
};

TEST_F(ToolkitFlow, MainMenuCommandsAndPicturesPutTheBoardInTheirModes) {
  PseudoTerminal board;
  ASSERT_TRUE(board.IsOpen());
  AnalyzerProcess analyzer(Root(), {"--port", board.DevicePath(), "--clock", kClock});
  ASSERT_TRUE(analyzer.Started());
  // Taking these five bytes off the line also makes the next read start at the first mode message.
  ASSERT_EQ(board.Read(5, 8000).size(), 5u);  // the firmware request
  ASSERT_TRUE(analyzer.Idle(8000));

  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  // The read takes exactly six bytes, 11 12 03 00 11 13, so anything else sent since the firmware
  // request would shift them and fail the comparison.
  EXPECT_EQ(board.Read(6, 3000), ModeMessage(0));
  json state = analyzer.Ask({{"cmd", "state"}});
  EXPECT_EQ(state["screen"], 20);
  EXPECT_EQ(state["view"], "Main");

  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  EXPECT_EQ(board.Read(6, 3000), ModeMessage(0));  // again, and nothing else changes
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], 20);

  // Mode 6 follows, with no further menu message in between.
  Tap(analyzer, SPECTRUM_PICTURE_TAP.x, SPECTRUM_PICTURE_TAP.y);
  EXPECT_EQ(board.Read(6, 3000), ModeMessage(6));
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST_F(ToolkitFlow, StartUpPictureAndMainMenuBeforeTheHandshake) {
  PseudoTerminal board;  // a board that never answers
  AnalyzerProcess analyzer(Root(), {"--port", board.DevicePath(), "--clock", kClock});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));

  const png::RgbImage splash = Screenshot(analyzer, "startup.png");
  // Checked with ASSERT because PixelAt computes its offsets from the width.
  ASSERT_EQ(splash.width, 240);
  // Amber is what the main menu shows near this corner, so this tells the two pictures apart.
  EXPECT_NE(PixelAt(splash, 5, 5), (Rgb{255, 192, 0}));

  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  const png::RgbImage menu = Screenshot(analyzer, "main_menu_before_handshake.png");
  EXPECT_EQ(PixelAt(menu, 2, 2), (Rgb{255, 192, 0}));     // amber
  EXPECT_EQ(PixelAt(menu, 0, 240), (Rgb{0, 0, 128}));     // the clock line
  EXPECT_EQ(PixelAt(menu, 205, 240), (Rgb{255, 0, 0}));   // the INC box
  EXPECT_EQ(PixelAt(menu, 0, 260), (Rgb{0, 0, 0}));       // the soft keys
  const json receiver = analyzer.Ask({{"cmd", "state"}})["receiver"];
  // With no answer from the board, the state still holds these initial values.
  EXPECT_EQ(receiver["firmwareVersion"], "0.00");
  EXPECT_EQ(receiver["serialNumber"], "XXXXXX");
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST_F(ToolkitFlow, MainMenuAfterTheHandshakeWithoutAndWithGps) {
  // Each pass starts its own program on its own scenario file, but both use the same root folder.
  for (const bool withGps : {false, true}) {
    SCOPED_TRACE(withGps ? "with GPS" : "without GPS");
    AnalyzerProcess analyzer(Root(), {"--demo", WriteScenario(withGps).string(), "--clock", kClock});
    ASSERT_TRUE(analyzer.Started());
    // The scenario's serial number shows that the handshake is done. The GPS pass also waits for
    // the receiver to be present, as the clock line's colour checked below depends on it.
    ASSERT_TRUE(WaitForState(analyzer, [withGps](const json& s) {
      return s["receiver"]["serialNumber"] == "VB0042" && (!withGps || s["gps"]["present"] == true);
    }));
    Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
    const png::RgbImage menu = Screenshot(analyzer, withGps ? "main_menu_gps.png" : "main_menu.png");
    // The clock line is green with GPS and blue without.
    EXPECT_EQ(PixelAt(menu, 0, 240), withGps ? (Rgb{0, 96, 0}) : (Rgb{0, 0, 128}));
    EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["receiver"]["firmwareVersion"], "3.61");
    EXPECT_EQ(analyzer.Quit(), 0);
  }
}

}  // namespace
