// The traffic and propagation screens: the usage counts, and the multipath, delay spread and
// geiger screens of one access point chosen on the station list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "golden_image.h"
#include "golden_scenarios.h"
#include "golden_scene.h"
#include "model/dispatcher.h"
#include "platform/window/messages.h"
#include "support/ui_targets.h"
#include "survey.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace golden {
namespace {

// A transmitter the multipath screen is not following.
constexpr MacAddress kNeighbour{0x02, 0x77, 0x31, 0x00, 0x9A, 0x05};

// A correlation profile, four values per chip from chip -2: the direct path at chip 0 and an echo
// around chip 2.
constexpr Profile kProfile{80,  80,  80,  80,  80,  80, 80, 1000, 1750, 1200, 500, 80, 80, 300, 600,
                           800, 700, 400, 200, 120, 80, 80, 80,   80,   80,   80,  80, 80, 80,  80,
                           80,  80,  80,  80,  80,  80, 80, 80,   80,   80,   80,  80, 80, 80};

// The level of the selected access point's frame k: a slow swell, some jitter and one fade.
std::int8_t LevelOfFrame(int k) {
  const int swell = k % 30 < 15 ? k % 30 : 30 - k % 30;
  const int fade = k >= 70 && k < 85 ? -14 : 0;
  return static_cast<std::int8_t>(-58 + swell / 2 + (k * 7) % 5 - 2 + fade);
}

// Rate and damage of frame k: beacons at 1 Mb/s, data mostly at 11, some at 5.5 and 2, a few lost.
Reception ReceptionOfFrame(int k) {
  constexpr std::uint8_t kDataRates[] = {SIGNAL_11MBPS, SIGNAL_11MBPS, SIGNAL_5_5MBPS, SIGNAL_2MBPS, SIGNAL_11MBPS};
  Reception reception;
  reception.rssi = LevelOfFrame(k);
  reception.signal = k % 6 == 0 ? SIGNAL_1MBPS : kDataRates[k % 6 - 1];
  reception.intact = k % 9 != 4 && k % 13 != 7;
  reception.profile = kProfile;
  return reception;
}

// Frame k of the selected access point: every sixth a beacon, the others data.
void SendFrameOf(Scene& scene, const AccessPoint& ap, const Reception& reception, int k) {
  if (k % 6 == 0) {
    scene.Send(model::BOARD_CAPTURE, BeaconCapture(ap.mac, ap.ssid, ap.channel, ap.privacy, reception));
  } else {
    scene.Send(model::BOARD_CAPTURE, DataCapture(ap.mac, reception));
  }
}

// The heart the multipath and delay spread screens drew: true for the red one.
bool ShowsRedHeart(const png::RgbImage& picture) {
  int red = 0;
  for (int y = 90; y < 115; ++y) {
    for (int x = 90; x < 115; ++x) {
      const gdi::Color c = PixelAt(picture, x, y);
      if (c.r >= 200 && c.g <= 80 && c.b <= 80) ++red;
    }
  }
  return red >= 40;
}

// The station list shown and the access point of the row chosen on it; the multipath screen it
// opens is then the one shown.
const AccessPoint* FollowStationRow(Scene& scene, int row) {
  Survey(scene);
  window::View* stations = scene.Show(ui::STATIONS_CLASS, ui::SCREEN_STATIONS);
  if (stations == nullptr) {
    ADD_FAILURE() << "no station list";
    return nullptr;
  }
  return ChooseStationRow(scene, *stations, row);
}

// The access point of the station list's row followed from the multipath screen, with the key,
// onto the screen of the view class, and the board tuned to its channel as the selection asks.
struct Followed {
  const AccessPoint* ap = nullptr;
  window::View* screen = nullptr;  // nullptr (with a failure) where a step did not lead there
};
Followed FollowOnto(Scene& scene, int row, unsigned key, std::string_view viewClass) {
  const AccessPoint* ap = FollowStationRow(scene, row);
  window::View* multipath = scene.Shown(ui::MULTIPATH_CLASS);
  if (ap == nullptr || multipath == nullptr) {
    ADD_FAILURE() << "row " << row << " did not open the multipath screen";
    return {};
  }
  Scene::Key(*multipath, key);
  window::View* screen = scene.Shown(viewClass);
  if (screen == nullptr) ADD_FAILURE() << "the multipath screen's key " << key << " did not open " << viewClass;
  scene.Tune(ap->channel);
  return {ap, screen};
}

// A profile with the direct path at chip 0 and one echo `chips` later at `echo` tenths of its
// strength, over a low floor: the delay spread grows with both.
Profile EchoProfile(int chips, int echo) {
  Profile profile;
  profile.fill(10);
  const auto put = [&](int at, int value) {
    if (at >= 0 && at < static_cast<int>(profile.size()))
      profile[static_cast<std::size_t>(at)] = static_cast<std::uint16_t>(value);
  };
  put(7, 900);
  put(8, 1700);
  put(9, 900);
  const int e = 8 + 4 * chips;
  put(e - 1, 90 * echo);
  put(e, 170 * echo);
  put(e + 1, 90 * echo);
  return profile;
}

}  // namespace

// Seven access points and two more on channel 6, then traffic on channels 1, 6 and 11 of every
// kind the screen counts: data, acknowledgements, probe requests, authentications, a
// deauthentication and a frame of the reserved type. The board is left on channel 6.
void DrawUsage(png::RgbImage& picture) {
  constexpr AccessPoint kAlsoOnChannel6[] = {
      {{0x02, 0x55, 0x12, 0x6B, 0x40, 0x0E}, "canteen", 6, -57, false},
      {{0x02, 0x8C, 0x03, 0xD9, 0x71, 0x2A}, "dock-3", 6, -80, true},
  };
  struct Traffic {
    std::uint8_t channel;
    std::uint8_t frameControl;  // 0: a data frame of the access point
    int frames;
  };
  constexpr Traffic kTraffic[] = {
      {1, 0, 8},  {1, FC_ACKNOWLEDGEMENT, 3},  {11, 0, 12}, {11, FC_ACKNOWLEDGEMENT, 6},
      {11, FC_PROBE_REQUEST, 2}, {6, 0, 30}, {6, FC_ACKNOWLEDGEMENT, 14}, {6, FC_PROBE_REQUEST, 4},
      {6, FC_AUTHENTICATION, 2}, {6, FC_DEAUTHENTICATION, 1}, {6, FC_RESERVED_TYPE, 1},
  };

  Scene scene;
  Survey(scene);
  for (const AccessPoint& ap : kAlsoOnChannel6) Hear(scene, ap);
  for (const Traffic& t : kTraffic) {
    scene.Tune(t.channel);
    for (const AccessPoint& ap : SurveyedAccessPoints()) {
      if (ap.channel != t.channel) continue;
      for (int i = 0; i < t.frames; ++i) {
        Reception reception;
        reception.rssi = ap.rssi;
        scene.Send(model::BOARD_CAPTURE, t.frameControl == 0 ? DataCapture(ap.mac, reception)
                                                             : CountedCapture(t.frameControl, ap.mac, reception));
      }
      break;  // the first access point of the channel carries its traffic
    }
  }
  scene.Tune(6);

  window::View* usage = scene.Show(ui::USAGE_CLASS, ui::SCREEN_USAGE);
  ASSERT_NE(usage, nullptr);
  picture = Scene::Drawn(*usage);
}

// The access point in row 4 of the station list chosen by a tap, then 120 of its frames measured
// (each shown by a repaint, so the level history fills), with another transmitter heard between.
void DrawMultipath(png::RgbImage& picture) {
  Scene scene;
  const AccessPoint* selected = FollowStationRow(scene, 4);
  ASSERT_NE(selected, nullptr);

  window::View* multipath = scene.Show(ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH);
  ASSERT_NE(multipath, nullptr);
  scene.Tune(selected->channel);  // the board follows the channel the selection asked for
  scene.Send(model::BOARD_GPS, GpsMessage(kFix));
  Canvas canvas;
  for (int k = 0; k < 120; ++k) {
    SendFrameOf(scene, *selected, ReceptionOfFrame(k), k);
    if (k % 4 == 1) scene.Send(model::BOARD_CAPTURE, DataCapture(kNeighbour, Reception{}));
    Scene::Draw(*multipath, canvas);
  }

  // One more repaint without a new frame changes nothing but the heart.
  png::RgbImage last = ToImage(canvas.bitmap);
  Scene::Draw(*multipath, canvas);
  png::RgbImage again = ToImage(canvas.bitmap);
  ASSERT_NE(ShowsRedHeart(last), ShowsRedHeart(again)) << "the heart did not change between two repaints";
  picture = ShowsRedHeart(last) ? last : again;
}

// The access point in row 3 followed onto the delay spread screen (the multipath screen's Left
// key), its history cleared with CLEAR DATA, then 60 of its frames with an echo one to seven chips
// behind the direct path, each shown by a repaint: spreads of 5 to 14 samples, most of them 7 or
// 8; a GPS fix.
//
// Every repaint adds to the history, so the heart, one for the whole process, cannot be brought
// round by a repaint more at the end: the repaints before CLEAR DATA bring it to where the last
// of the 60 shows the red one.
void DrawDelaySpread(png::RgbImage& picture) {
  constexpr int kFrames = 60;
  static_assert(kFrames % 2 == 0, "an even number of repaints after a red heart ends on a red one");
  Scene scene;
  const auto [selected, delaySpread] = FollowOnto(scene, 3, window::VK_LEFT, ui::DELAY_SPREAD_CLASS);
  ASSERT_NE(delaySpread, nullptr);
  scene.Send(model::BOARD_GPS, GpsMessage(kFix));

  Canvas canvas;
  Scene::Draw(*delaySpread, canvas);
  if (!ShowsRedHeart(ToImage(canvas.bitmap))) Scene::Draw(*delaySpread, canvas);
  ASSERT_TRUE(ShowsRedHeart(ToImage(canvas.bitmap))) << "the heart did not change between two repaints";
  Scene::Tap(*delaySpread, kq3test::CLEAR_DATA_TAP);

  constexpr int kEchoChips[] = {2, 3, 3, 4, 2, 5, 3, 4, 1, 6, 3, 4, 2, 5, 4, 3, 7, 4, 3, 5};
  for (int k = 0; k < kFrames; ++k) {
    Reception reception = ReceptionOfFrame(k);
    reception.intact = true;
    reception.profile = EchoProfile(kEchoChips[k % 20], 3 + (k * 5) % 7);
    SendFrameOf(scene, *selected, reception, k);
    Scene::Draw(*delaySpread, canvas);
  }
  picture = ToImage(canvas.bitmap);
  ASSERT_TRUE(ShowsRedHeart(picture)) << "the last repaint did not show the red heart";
}

// The access point in row 5 followed onto the geiger screen (the multipath screen's Right key),
// then 24 of its frames rising from -62 to -55 dBm, each shown by a repaint.
void DrawGeiger(png::RgbImage& picture) {
  Scene scene;
  const auto [selected, geiger] = FollowOnto(scene, 5, window::VK_RIGHT, ui::GEIGER_CLASS);
  ASSERT_NE(geiger, nullptr);

  Canvas canvas;
  for (int k = 0; k < 24; ++k) {
    Reception reception = ReceptionOfFrame(k);
    reception.rssi = static_cast<std::int8_t>(-62 + k / 3);
    SendFrameOf(scene, *selected, reception, k);
    Scene::Draw(*geiger, canvas);
  }
  picture = ToImage(canvas.bitmap);
}

}  // namespace golden
