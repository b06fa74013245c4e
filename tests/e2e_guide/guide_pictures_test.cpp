// The user guide's pictures, taken from the real analyzer: `kq3 --headless --demo` on the built-in
// office floor with a fixed clock, walked to every screen through the automation socket as the
// guide walks a reader. Each picture is compared with the committed one in docs/guide, so the
// guide cannot show a screen that the program no longer draws.
//
// The virtual board's scene lives on the wall clock (levels drift, sweeps move, frames arrive
// when they arrive), so the parts of a screen that show live measurements differ from run to run.
// Those rectangles are listed per screen and left out of the comparison; everything else (the
// layout, headings, labels, soft keys, buttons, scales) must match pixel for pixel. What is left
// out is said in docs/guide/README.md.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/png/png_file.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

namespace {

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int kWidth = 240;
constexpr int kHeight = 270;

struct Area {
  int left, top, right, bottom;  // client pixels, right and bottom exclusive
};

struct Step {
  enum class Kind { Tap, Key, Command } kind;
  int x = 0;
  int y = 0;
  const char* key = "";
  int command = 0;
};
Step Tap(gdi::Point client) { return {Step::Kind::Tap, client.x, client.y}; }
Step Key(const char* key) { return {Step::Kind::Key, 0, 0, key}; }
Step Command(int id) { return {Step::Kind::Command, 0, 0, "", id}; }

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::SECURITY_PICTURE_TAP;
using kq3test::SPECTRUM_PICTURE_TAP;
using kq3test::SPLASH_TAP;
using kq3test::StationRowTap;
using kq3test::USAGE_PICTURE_TAP;
using kq3test::UTILIZATION_PICTURE_TAP;

// Whether the state shows what the screen draws its measurements from: a picture is taken only
// then, so that the guide shows the screen as a user sees it once data comes, not the empty plot
// (or "Channel 0") of its first instant.
using ShowsData = std::function<bool(const nlohmann::json& state)>;

struct Shot {
  const char* name;          // docs/guide/NAME.png
  std::vector<Step> reach;   // from the previous shot's screen
  int screen;                // the screen number `state` must then report
  std::vector<Area> live;    // what shows live measurements, left out of the comparison
  ShowsData showsData = [](const nlohmann::json&) { return true; };
};

// Any number in the value (an array of arrays, an object) that is not zero.
bool AnyNonZero(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_array() || value.is_object()) {
    for (const auto& item : value)
      if (AnyNonZero(item)) return true;
  }
  return false;
}

// The followed access point's level history, correlation profile and rate table have filled.
bool FollowedApHeard(const nlohmann::json& s) { return s["receiver"]["selectedAp"].value("frames", 0) >= 10; }
bool BandSwept(const nlohmann::json& s) { return AnyNonZero(s["receiver"]["bandSweep"]); }
bool ChannelSwept(const nlohmann::json& s) {
  const nlohmann::json& sweep = s["receiver"]["channelSweep"];
  return sweep.value("channel", 0) >= 1 && AnyNonZero(sweep["samples"]);
}
bool AirtimeCounted(const nlohmann::json& s) { return AnyNonZero(s["receiver"]["airtime"]); }
bool FramesCounted(const nlohmann::json& s) { return s["receiver"].value("totalFrames", 0) >= 200; }

// The status line (y 240 to 254) shows the clock or the GPS receiver's time and position: live on
// every screen that has one.
constexpr Area kStatusLine{0, 240, 240, 255};
// The selected access point's panel of the multipath and delay-spread screens: its address and
// name, its frame counts, the rate table's figures and the signal-quality gauge.
constexpr Area kApName{0, 0, 120, 26};
constexpr Area kFrameCounts{38, 40, 120, 64};
constexpr Area kRateFigures{30, 84, 120, 136};  // "100.0" reaches further left than "95.0"
constexpr Area kQualityGauge{35, 135, 125, 240};

// The walk of the guide: every screen once, in the order the guide describes them.
const std::vector<Shot>& Walk() {
  static const std::vector<Shot> walk = {
      {"main_menu", {}, 20, {kStatusLine}},
      // the tuned channel's mark, the rows and their page and item counts
      {"stations", {Tap(AP_LIST_PICTURE_TAP)}, 50, {{0, 22, 240, 44}, {0, 95, 240, 245}, kStatusLine}},
      // the level history, the heart and the correlation profile
      {"multipath", {Tap(StationRowTap(1))}, 60,
       {kApName, kFrameCounts, kRateFigures, kQualityGauge, {125, 0, 240, 240}, kStatusLine}, FollowedApHeard},
      // the delay-spread bar and trace, the heart and the histogram
      {"delay_spread", {Key("LEFT")}, 70,
       {kApName, kFrameCounts, kRateFigures, kQualityGauge, {120, 0, 240, 218}, kStatusLine}, FollowedApHeard},
      // the address, the rings and the level scale
      {"geiger", {Key("RIGHT"), Key("RIGHT")}, 80, {{40, 0, 240, 26}, {0, 26, 240, 240}, kStatusLine},
       FollowedApHeard},
      // the marker readout, the heart and the traces over the graticule
      {"spectrum", {Command(COMMAND_MAIN_MENU), Tap(SPECTRUM_PICTURE_TAP)}, 30, {{0, 0, 240, 181}, kStatusLine},
       BandSwept},
      // the same, and the centre line's channel, which follows the board's report
      {"spectrum_ch", {Key("UP")}, 40, {{0, 0, 240, 200}, kStatusLine}, ChannelSwept},
      // the tuned channel's mark, the bars and the highlighted channel under them
      {"utilize", {Key("DOWN"), Key("DOWN"), Tap(UTILIZATION_PICTURE_TAP)}, 120,
       {{0, 22, 240, 45}, {25, 40, 240, 192}, {0, 192, 240, 222}, kStatusLine}, AirtimeCounted},
      {"security", {Key("DOWN"), Tap(SECURITY_PICTURE_TAP)}, 90, {}},
      // the frame counts, the tuned channel's mark, and the shares and levels with their scales
      {"usage", {Key("DOWN"), Tap(USAGE_PICTURE_TAP)}, 110,
       {{55, 0, 100, 40}, {140, 0, 178, 40}, {205, 0, 240, 40}, {0, 40, 240, 240}, kStatusLine}, FramesCounted},
      // the free space of the file system
      {"options", {Key("DOWN"), Key("RIGHT")}, 130, {{0, 148, 240, 172}}},
  };
  return walk;
}

bool IsLive(const Shot& shot, int x, int y) {
  for (const Area& a : shot.live) {
    if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return true;
  }
  return false;
}

// The first pixel outside the live areas that differs, as a message; empty when none does.
std::string CompareStaticParts(const Shot& shot, const png::RgbImage& expected, const png::RgbImage& actual) {
  if (expected.width != actual.width || expected.height != actual.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  int differing = 0;
  std::string first;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (IsLive(shot, x, y)) continue;
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(actual.width) + static_cast<size_t>(x)) * 3;
      if (expected.rgb[i] == actual.rgb[i] && expected.rgb[i + 1] == actual.rgb[i + 1] &&
          expected.rgb[i + 2] == actual.rgb[i + 2]) {
        continue;
      }
      if (differing++ == 0) first = "first differing pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return differing == 0 ? std::string() : first + ", " + std::to_string(differing) + " differing in all";
}

bool UpdateMode() {
  const char* update = std::getenv("KQ3_GUIDE_UPDATE");
  return update != nullptr && std::string(update) == "1";
}

class GuidePictures : public testing::Test {
 protected:
  void Do(const json& request) {
    const json answer = analyzer.Ask(request);
    ASSERT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
  }
  void Run(const Step& step) {
    switch (step.kind) {
      case Step::Kind::Tap: Do({{"cmd", "tap"}, {"x", step.x}, {"y", step.y}}); break;
      case Step::Kind::Key: Do({{"cmd", "key"}, {"key", step.key}}); break;
      case Step::Kind::Command: Do({{"cmd", "command"}, {"id", step.command}}); break;
    }
    ASSERT_TRUE(analyzer.Idle(8000));
  }
  // The state once the condition holds; a test failure after the deadline.
  json StateWhen(const std::function<bool(const json&)>& holds) {
    const json state = kq3test::StateWhen(analyzer, holds);
    EXPECT_FALSE(state.is_null()) << "the analyzer never reached the state the walk waits for";
    return state;
  }

  TempFolder folder;
  AnalyzerProcess analyzer{folder.Path() / "root", {"--demo", "--clock", "2026-03-14T09:30:00"}};
};

TEST_F(GuidePictures, EveryScreenOfTheWalkMatchesTheGuide) {
  ASSERT_TRUE(analyzer.Started());
  Do({{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}});  // past the start-up picture
  // The main menu, with the board's identity once the handshake is done.
  ASSERT_FALSE(StateWhen([](const json& s) {
                 return s.value("screen", 0) == 20 && s["receiver"].value("firmwareVersion", "0.00") != "0.00";
               }).is_null());
  const std::filesystem::path output = KQ3_GUIDE_OUTPUT_DIR;
  std::filesystem::create_directories(output);
  for (const Shot& shot : Walk()) {
    SCOPED_TRACE(shot.name);
    for (const Step& step : shot.reach) ASSERT_NO_FATAL_FAILURE(Run(step));
    ASSERT_FALSE(StateWhen([&](const json& s) { return s.value("screen", 0) == shot.screen && shot.showsData(s); })
                     .is_null());
    if (shot.screen == 50) {
      // A full first page: five access points heard.
      StateWhen([](const json& s) {
        int aps = 0;
        for (const json& r : s["apTable"]) aps += r["kind"] == 1 ? 1 : 0;
        return aps >= 5;
      });
    }
    ASSERT_TRUE(analyzer.Idle(8000));
    const std::filesystem::path taken = output / (std::string(shot.name) + ".png");
    Do({{"cmd", "screenshot"}, {"path", taken.string()}, {"area", "client"}});
    png::RgbImage actual;
    ASSERT_EQ(png::ReadPng(taken.string(), actual), "");
    ASSERT_EQ(actual.width, kWidth);
    ASSERT_EQ(actual.height, kHeight);
    const std::filesystem::path reference = std::filesystem::path(KQ3_GUIDE_DIR) / (std::string(shot.name) + ".png");
    if (UpdateMode()) {
      ASSERT_EQ(png::WritePng(reference.string(), actual), "");
      continue;
    }
    png::RgbImage expected;
    ASSERT_EQ(png::ReadPng(reference.string(), expected), "") << reference << " (KQ3_GUIDE_UPDATE=1 makes it)";
    const std::string difference = CompareStaticParts(shot, expected, actual);
    EXPECT_EQ(difference, "") << reference << " against the picture just taken, " << taken;
  }
}

}  // namespace
