// The traffic and propagation screens as a user meets them, with the virtual board: an access
// point picked on the station list, its echoes seen on the multipath screen's correlation profile
// and in the delay spread; and the usage screen counting the scene's traffic.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/png/png_file.h"

namespace {

// The slowest scene of this suite takes longer than most to come about.
constexpr std::chrono::milliseconds kStateLimit{40000};

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::SPLASH_TAP;
using kq3test::StationRowTap;
using kq3test::USAGE_PICTURE_TAP;

constexpr char kShortEchoAp[] = "021A2B000601";
constexpr char kLongEchoAp[] = "021A2B000602";

// Two strong access points on one channel, each with one strong echo: one close behind the direct
// path, one far behind it. A profile sample is 1000 / 44 ns, so the echoes lie about 4 and 20
// samples after the direct path at sample 8.
constexpr char kEchoScenario[] = R"({
  "name": "a short and a long echo",
  "accessPoints": [
    {"mac": "02:1a:2b:00:06:01", "ssid": "NEAR", "channel": 6, "levelDbm": -40, "damagedShare": 0,
     "dataFramesPerSecond": 20, "echoes": [{"delayNs": 91, "relativeDb": -2}]},
    {"mac": "02:1a:2b:00:06:02", "ssid": "FAR", "channel": 6, "levelDbm": -42, "damagedShare": 0,
     "dataFramesPerSecond": 20, "echoes": [{"delayNs": 455, "relativeDb": -2}]}
  ],
  "lineNoise": {"unusedTypeEverySeconds": 0, "badChecksumEverySeconds": 0}
})";
constexpr int kMainPathSample = 8;
constexpr int kShortEchoSample = kMainPathSample + 4;
constexpr int kLongEchoSample = kMainPathSample + 20;

struct Picture {
  png::RgbImage image;
  bool Is(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return image.rgb[at] == r && image.rgb[at + 1] == g && image.rgb[at + 2] == b;
  }
};

class TrafficFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto scenario = folder_.Path() / "echoes.json";
    std::ofstream(scenario) << kEchoScenario;
    analyzer_ = std::make_unique<AnalyzerProcess>(folder_.Path() / "root", std::vector<std::string>{"--demo", scenario.string()});
    ASSERT_TRUE(analyzer_->Started());
    ASSERT_TRUE(analyzer_->Idle(8000));
    Tap(SPLASH_TAP.x, SPLASH_TAP.y);
  }

  void Do(const json& request) {
    const json answer = analyzer_->Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer_->Idle(8000)) << request.dump();
  }
  void Tap(int x, int y) { Do({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  void Key(const char* key) { Do({{"cmd", "key"}, {"key", key}}); }
  json State() { return analyzer_->Ask({{"cmd", "state"}}); }

  // The program's state once the condition holds in it, or null after the deadline.
  json WaitForState(const std::function<bool(const json&)>& holds) {
    return kq3test::StateWhen(*analyzer_, holds, kStateLimit);
  }

  Picture Screenshot(const std::string& name) {
    const auto path = folder_.Path() / (name + ".png");
    Do({{"cmd", "screenshot"}, {"path", path.string()}, {"area", "client"}});
    Picture picture;
    EXPECT_EQ(png::ReadPng(path.string(), picture.image), "") << name;
    EXPECT_EQ(picture.image.width, 240);
    EXPECT_EQ(picture.image.height, 270);
    return picture;
  }

  // The profile fades from frame to frame, echoes most (a weak frame's echo may stand a few pixels
  // lower), so a picture is taken again, as a person watching would look again, until it shows
  // what the test looks for; the last picture after the deadline.
  Picture ScreenshotShowing(const std::string& name, const std::function<bool(const Picture&)>& shows) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Picture picture = Screenshot(name);
    while (!shows(picture) && std::chrono::steady_clock::now() < deadline) picture = Screenshot(name);
    return picture;
  }

  // Picks the access point on the station list, as a user taps its row, and waits until the
  // multipath screen has measured enough of its frames.
  void SelectOnStationList(const char* mac) {
    ASSERT_EQ(State()["view"], "Stations");
    const json listed = WaitForState([&](const json& state) {
      int accessPoints = 0;
      for (const json& record : state["apTable"]) accessPoints += record["kind"] == 1;
      return accessPoints == 2;
    });
    ASSERT_FALSE(listed.is_null()) << "both access points listed";
    int row = 1;
    for (const json& record : listed["apTable"]) {
      if (record["mac"] == mac) break;
      ++row;
    }
    ASSERT_LE(row, 2);
    Tap(StationRowTap(row).x, StationRowTap(row).y);
    const json measured = WaitForState([&](const json& state) {
      return state["view"] == "Multipath" && state["receiver"]["selectedAp"]["mac"] == mac &&
             state["receiver"]["selectedAp"]["frames"] >= 40;
    });
    ASSERT_FALSE(measured.is_null()) << mac << " measured on the multipath screen";
  }

  // The sample after the direct path's where the profile peaks again.
  static int EchoPeak(const json& profile) {
    int peak = kMainPathSample + 3;
    for (int i = kMainPathSample + 3; i < 44; ++i) {
      if (profile[i].get<int>() > profile[peak].get<int>()) peak = i;
    }
    return peak;
  }

  // The top of the profile's trace in the column of a sample: the highest white pixel there. The
  // scene's correlation floor reaches about y 200 (a value near 350); an echo stands far above it.
  static int ProfileTopAt(const Picture& picture, int sample) {
    const int x = 132 + sample * 100 / 44;
    for (int y = 118; y <= 218; ++y) {
      if (picture.Is(x, y, 255, 255, 255)) return y;
    }
    return 219;
  }

  // The RMS delay spread of a profile in samples, with the mean and mean square in whole samples,
  // as the screen computes it; the scene's profile floor keeps it from being 0.
  static int SpreadOf(const json& profile) {
    std::uint64_t s0 = 0, s1 = 0, s2 = 0;
    for (std::uint64_t i = 0; i < profile.size(); ++i) {
      const auto v = profile[i].get<std::uint64_t>();
      s0 += v;
      s1 += i * v;
      s2 += i * i * v;
    }
    if (s0 == 0) return -1;
    const std::uint64_t m = s1 / s0;
    return static_cast<int>(std::sqrt(static_cast<double>(s2 / s0 - m * m)));
  }
  static int BarTopFor(int spread) { return 84 - spread * 70 / 44; }

  // The top of the delay-spread bar (blue, standing on y 84); 84 when there is none.
  static int SpreadBarTop(const Picture& picture) {
    for (int y = 0; y < 84; ++y) {
      if (picture.Is(210, y, 0, 0, 192)) return y;
    }
    return 84;
  }

  struct SpreadSeen {
    int barTop;     // on the screenshot
    int spreadLow;  // of the profiles just before and just after it
    int spreadHigh;
  };
  // Shows the delay spread for a while and takes its picture between two looks at the profile.
  SpreadSeen ShowDelaySpread(const std::string& name) {
    Key("LEFT");
    EXPECT_EQ(State()["view"], "DelaySpread");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int before = SpreadOf(State()["receiver"]["selectedAp"]["profile"]);
    const Picture picture = Screenshot(name);
    const int after = SpreadOf(State()["receiver"]["selectedAp"]["profile"]);
    return {SpreadBarTop(picture), std::min(before, after), std::max(before, after)};
  }

  // The bar shows the spread of the profile measured at that moment (the profile changes with
  // every frame, so within what the neighbouring frames show, and a pixel of rounding).
  static void ExpectBarFollowsProfile(const SpreadSeen& seen) {
    EXPECT_LE(seen.barTop, BarTopFor(seen.spreadLow) + 2) << seen.spreadLow << " to " << seen.spreadHigh;
    EXPECT_GE(seen.barTop, BarTopFor(seen.spreadHigh) - 2) << seen.spreadLow << " to " << seen.spreadHigh;
  }

  TempFolder folder_;
  std::unique_ptr<AnalyzerProcess> analyzer_;
};

TEST_F(TrafficFlow, MultipathAndDelaySpreadFollowTheSelectedAccessPointsEchoes) {
  Tap(AP_LIST_PICTURE_TAP.x, AP_LIST_PICTURE_TAP.y);
  SelectOnStationList(kShortEchoAp);

  json state = State();
  EXPECT_EQ(state["screen"], 60);
  EXPECT_NEAR(EchoPeak(state["receiver"]["selectedAp"]["profile"]), kShortEchoSample, 1);
  const Picture nearProfile = ScreenshotShowing("near_multipath", [](const Picture& picture) {
    return ProfileTopAt(picture, kShortEchoSample) < 160;
  });
  EXPECT_LT(ProfileTopAt(nearProfile, kMainPathSample), 150) << "the direct path stands high";
  EXPECT_LT(ProfileTopAt(nearProfile, kShortEchoSample), 160) << "the short echo shows";
  EXPECT_GT(ProfileTopAt(nearProfile, kLongEchoSample), 185) << "nothing far behind";
  const SpreadSeen nearSpread = ShowDelaySpread("near_delay_spread");
  EXPECT_LT(nearSpread.barTop, 84) << "a spread is shown";
  ExpectBarFollowsProfile(nearSpread);

  // Back to the multipath screen, then the station list scanning all channels.
  Key("RIGHT");
  EXPECT_EQ(State()["view"], "Multipath");
  Key("DOWN");
  state = State();
  EXPECT_EQ(state["view"], "Stations");
  EXPECT_EQ(state["receiver"]["boardMode"], 4);
  SelectOnStationList(kLongEchoAp);

  state = State();
  EXPECT_NEAR(EchoPeak(state["receiver"]["selectedAp"]["profile"]), kLongEchoSample, 1);
  const Picture farProfile = ScreenshotShowing("far_multipath", [](const Picture& picture) {
    return ProfileTopAt(picture, kLongEchoSample) < 160;
  });
  EXPECT_LT(ProfileTopAt(farProfile, kLongEchoSample), 160) << "the long echo shows";
  EXPECT_GT(ProfileTopAt(farProfile, kShortEchoSample), 185) << "nothing close behind";
  const SpreadSeen farSpread = ShowDelaySpread("far_delay_spread");
  ExpectBarFollowsProfile(farSpread);
  // The later echo spreads the energy wider.
  EXPECT_GT(farSpread.spreadLow, nearSpread.spreadHigh);
  EXPECT_LT(farSpread.barTop, nearSpread.barTop);
}

TEST_F(TrafficFlow, UsageCountsTheSceneOnItsChannel) {
  Tap(USAGE_PICTURE_TAP.x, USAGE_PICTURE_TAP.y);
  ASSERT_EQ(State()["view"], "Usage");
  const json counted = WaitForState([](const json& state) {
    return state["receiver"]["totalFrames"] > 50 && state["apTable"].size() >= 2;
  });
  ASSERT_FALSE(counted.is_null());
  const Picture picture = Screenshot("usage");
  // Both access points' bars in the column of channel 6 (x 100 to 114), red and green.
  EXPECT_TRUE(picture.Is(103, 215, 255, 0, 0));
  EXPECT_TRUE(picture.Is(110, 215, 0, 255, 0));
  // The board hears channel 6's access points on channel 6 and, weaker, up to two channels either
  // side: those columns have share bars (seen just above the frame line), the channels further
  // away none.
  auto hasShareBar = [&](int channel) { return !picture.Is(25 + 15 * (channel - 1) + 7, 137, 255, 255, 255); };
  EXPECT_TRUE(hasShareBar(6));
  for (int channel : {1, 2, 3, 9, 10, 11, 12, 13, 14}) EXPECT_FALSE(hasShareBar(channel)) << channel;
  Key("DOWN");
  const json back = State();
  EXPECT_EQ(back["view"], "Main");
  EXPECT_EQ(back["receiver"]["boardMode"], 0);
}

}  // namespace
