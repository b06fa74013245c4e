// The geiger screen as a user meets it: an access point picked on the station list, the multipath
// screen's Right key, the rings and the scale for a strong signal in a screenshot, clicks in the
// recording of everything played while the screen is shown, and none after Left leads back.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "audio/click_file_bytes.h"
#include "platform/png/png_file.h"

namespace {

using kq3test::Eventually;
using kq3test::WaitForState;

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::SPLASH_TAP;
using kq3test::StationRowTap;
constexpr int kMultipathScreen = 60, kGeigerScreen = 80;
constexpr char kClock[] = "2004-07-04T09:05:03";
constexpr char kSelectedMac[] = "021A2B000101";

// Standing right beside it: stronger than the top of the scale, so that the picture and the click
// density are those of -30 dBm whatever the receiver's noise adds.
constexpr char kScenario[] = R"({
  "name": "an access point within reach",
  "board": {"firmware": "3.61", "serial": "VB0042"},
  "accessPoints": [{"mac": "02:1a:2b:00:01:01", "ssid": "CORP", "channel": 6, "levelDbm": -15}]
})";

// The recording's format (sound/audio_backend.h): 16-bit mono at 22050 Hz.
constexpr std::uintmax_t kRecordedBytesPerSecond = 22050 * 2;

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 192}, kSkyBlue{0, 192, 255};

class GeigerFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A click file of our own, so that the test does not depend on the one a new root is given.
    audio_test::WriteBytes(Root() / "windows" / "spike.wav",
                           audio_test::ClickFile(audio_test::SilentClickData({{0, 255}, {1, 255}, {2, 0}, {3, 0}})));
    std::ofstream(ScenarioPath()) << kScenario;
  }

  std::filesystem::path Root() const { return folder_.Path() / "root"; }
  std::filesystem::path ScenarioPath() const { return folder_.Path() / "near.json"; }
  std::filesystem::path RecordingPath() const { return folder_.Path() / "played.wav"; }

  std::uintmax_t RecordedBytes() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(RecordingPath(), error);
    return error ? 0 : size;
  }

  void Do(AnalyzerProcess& analyzer, const json& request) {
    const json answer = analyzer.Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer.Idle(8000)) << request.dump();
  }
  void Tap(AnalyzerProcess& analyzer, int x, int y) { Do(analyzer, {{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  void Key(AnalyzerProcess& analyzer, const char* key) { Do(analyzer, {{"cmd", "key"}, {"key", key}}); }

  png::RgbImage ClientScreenshot(AnalyzerProcess& analyzer) {
    const auto path = folder_.Path() / "geiger.png";
    Do(analyzer, {{"cmd", "screenshot"}, {"path", path.string()}, {"area", "client"}});
    png::RgbImage image;
    EXPECT_EQ(png::ReadPng(path.string(), image), "") << path;
    return image;
  }

  static Rgb PixelAt(const png::RgbImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
  }

  // From the start-up picture through the station list to the first access point's multipath
  // screen, and on to the geiger screen.
  void EnterGeiger(AnalyzerProcess& analyzer) {
    Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
    Tap(analyzer, AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
    ASSERT_TRUE(WaitForState(analyzer, [](const json& s) {
      for (const json& record : s["apTable"])
        if (record["mac"] == kSelectedMac) return true;
      return false;
    }));
    Do(analyzer, {{"cmd", "idle"}, {"timeout_ms", 5000}});
    Tap(analyzer, StationRowTap(1).x, StationRowTap(1).y);
    ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["screen"], kMultipathScreen);
    Key(analyzer, "RIGHT");
    const json state = analyzer.Ask({{"cmd", "state"}});
    ASSERT_EQ(state["screen"], kGeigerScreen);
    ASSERT_EQ(state["view"], "Geiger");
  }

  TempFolder folder_;
};

TEST_F(GeigerFlow, ShowsAStrongSelectedAccessPointAndClicksOnlyWhileShown) {
  AnalyzerProcess analyzer(Root(), {"--demo", ScenarioPath().string(), "--clock", kClock, "--audio",
                                    "wav:" + RecordingPath().string()});
  ASSERT_TRUE(analyzer.Started());
  EnterGeiger(analyzer);
  ASSERT_TRUE(WaitForState(analyzer, [](const json& s) {
    return s["receiver"]["selectedAp"]["mac"] == kSelectedMac && s["receiver"]["selectedAp"]["rssi"] > -100;
  })) << "no frame of the selected access point was measured";
  Do(analyzer, {{"cmd", "idle"}, {"timeout_ms", 5000}});

  const png::RgbImage shot = ClientScreenshot(analyzer);
  ASSERT_EQ(shot.width, 240);
  ASSERT_EQ(shot.height, 270);
  EXPECT_EQ(PixelAt(shot, 0, 21), kBlue) << "the MAC and SSID band";
  EXPECT_EQ(PixelAt(shot, 30, 95), kWhite) << "the outermost ring, for more than -40 dBm";
  EXPECT_EQ(PixelAt(shot, 29, 95), kBlack);
  EXPECT_EQ(PixelAt(shot, 130, 232), kWhite) << "the scale filled to its bottom";
  EXPECT_EQ(PixelAt(shot, 130, 233), kBlack);
  EXPECT_EQ(PixelAt(shot, 120, 150), kSkyBlue) << "the antenna's mast";

  // About nine blocks in ten carry a pulse at the top of the scale: a second of clicks.
  EXPECT_TRUE(Eventually([&] { return RecordedBytes() > kRecordedBytesPerSecond; }))
      << "the geiger screen is shown but nothing is played";

  Key(analyzer, "LEFT");
  const json state = analyzer.Ask({{"cmd", "state"}});
  EXPECT_EQ(state["screen"], kMultipathScreen);
  EXPECT_EQ(state["view"], "Multipath");
  // The key's sound and at most the block already written play out; then nothing more is heard.
  EXPECT_TRUE(Eventually([&] {
    const std::uintmax_t before = RecordedBytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return RecordedBytes() == before;
  }));
  const std::uintmax_t afterLeaving = RecordedBytes();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(RecordedBytes(), afterLeaving) << "clicks went on after the screen was left";
  EXPECT_EQ(analyzer.Quit(), 0);
}

}  // namespace
