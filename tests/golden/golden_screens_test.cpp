// Four screens in a fixed state, drawn into the off-screen framebuffer of the client area
// (240 x 270) and compared pixel for pixel with their reference pictures in reference/.
//
// Each picture is made from nothing: a fresh scene is fed the board messages a board would send,
// the screen is driven by its own taps and keys, and the clock reads one fixed moment. Nothing
// depends on timing: a picture that shows the clock is redrawn should its second have run out
// meanwhile, and the multipath screen's process-wide heartbeat is taken at the red heart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board_messages.h"
#include "golden_image.h"
#include "golden_scene.h"
#include "model/dispatcher.h"
#include "platform/sys/clock.h"
#include "platform/window/messages.h"
#include "ui/screen_classes.h"
#include "ui/screen_numbers.h"

namespace golden {
namespace {

// A GPS receiver with a 3-D fix in the harbour.
constexpr GpsFix kFix{2004, 11, 23, 14, 36, 52, 53.54412, 9.96625, 7};

struct AccessPoint {
  MacAddress mac;
  const char* ssid;
  std::uint8_t channel;
  std::int8_t rssi;
  bool privacy;
};

// Seven access points: a full first page of five and two on the second.
constexpr AccessPoint kSurvey[] = {
    {{0x02, 0x1B, 0x44, 0x11, 0x3A, 0xB7}, "harbour-office", 1, -48, true},
    {{0x02, 0x40, 0x96, 0xA1, 0x07, 0x2C}, "lab-2", 6, -71, false},
    {{0x02, 0x0C, 0x41, 0x5D, 0xE2, 0x90}, "guest", 11, -83, false},
    {{0x02, 0x90, 0x4B, 0x33, 0x18, 0x6F}, "warehouse", 6, -64, true},
    {{0x02, 0x60, 0x1D, 0xF0, 0x55, 0x01}, "north-wing", 3, -74, false},
    {{0x02, 0xA0, 0xC5, 0x7E, 0x21, 0xD4}, "", 9, -77, false},
    {{0x02, 0x30, 0x65, 0x0B, 0x9C, 0xE8}, "printers", 11, -69, true},
};
// The one on the unauthorized list.
constexpr char kUnauthorizedMac[] = "02601DF05501";
// A transmitter the multipath screen is not following.
constexpr MacAddress kNeighbour{0x02, 0x77, 0x31, 0x00, 0x9A, 0x05};

std::string MacText(const MacAddress& mac) {
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

void Survey(Scene& scene) {
  ASSERT_EQ(scene.State().AddUnauthorized(kUnauthorizedMac), 0);
  for (const AccessPoint& ap : kSurvey) {
    Reception reception;
    reception.rssi = ap.rssi;
    reception.signal = SIGNAL_1MBPS;
    scene.BeaconOn(ap.channel, ap.mac, ap.ssid, ap.privacy, reception);
  }
  scene.Tune(6);  // where the scan happens to be
}

void DrawMainMenu(png::RgbImage& picture) {
  Scene scene;
  scene.Send(model::BOARD_FIRMWARE_VERSION, TextMessage("2.17"));
  scene.Send(model::BOARD_SERIAL_NUMBER, TextMessage("104729"));
  scene.Send(model::BOARD_GPS, GpsMessage(kFix));
  window::View* main = scene.Show(ui::MAIN_CLASS, ui::SCREEN_MAIN);
  ASSERT_NE(main, nullptr);
  Canvas canvas;
  Scene::Draw(*main, canvas);
  picture = ToImage(canvas.bitmap);
}

void DrawStations(png::RgbImage& picture) {
  Scene scene;
  Survey(scene);
  window::View* stations = scene.Show(ui::STATIONS_CLASS, ui::SCREEN_STATIONS);
  ASSERT_NE(stations, nullptr);
  Canvas canvas;
  Scene::Draw(*stations, canvas);
  picture = ToImage(canvas.bitmap);
}

// A band sweep: a noise floor with the main lobe of each transmitter's channel above it.
struct Lobe {
  int channel;
  int peakDbm;
};
std::array<int, 273> Sweep(std::initializer_list<Lobe> lobes) {
  std::array<int, 273> dbm{};
  for (int i = 0; i < 273; ++i) {
    int level = -94 + (i * 37) % 7 - 3;
    for (const Lobe& lobe : lobes) {
      const int centreMhz = lobe.channel == 14 ? 2484 : 2407 + 5 * lobe.channel;
      const int d = i - (centreMhz - 2401) * 273 / 94;
      level = std::max(level, lobe.peakDbm - d * d / 24 + (i * 13) % 3);
    }
    dbm[i] = level;
  }
  return dbm;
}

// The switches of the trace panel, tapped at their middles.
constexpr gdi::Point LiveSwitch(int row) { return {85, 207 + 12 * (row - 1)}; }
constexpr gdi::Point VisibleSwitch(int row) { return {145, 207 + 12 * (row - 1)}; }
constexpr gdi::Point PeakHoldSwitch(int row) { return {205, 207 + 12 * (row - 1)}; }
constexpr gdi::Point kPeakSearch{25, 217};
constexpr gdi::Point kIncBox{221, 248};

// Trace 1 frozen on the first sweep, trace 2 frozen on the second, trace 3 live with peak hold
// over two more; the shade on channel 6, the marker found by PEAK SEARCH, the marker number 2.
void DrawSpectrum(png::RgbImage& picture) {
  Scene scene;
  window::View* spectrum = scene.Show(ui::SPECTRUM_CLASS, ui::SCREEN_SPECTRUM);
  ASSERT_NE(spectrum, nullptr);
  Canvas canvas;
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -55}, {6, -62}, {11, -70}})));
  Scene::Draw(*spectrum, canvas);

  Scene::Tap(*spectrum, LiveSwitch(2));
  Scene::Tap(*spectrum, VisibleSwitch(2));
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -66}, {6, -49}, {11, -76}})));
  Scene::Draw(*spectrum, canvas);

  Scene::Tap(*spectrum, LiveSwitch(3));
  Scene::Tap(*spectrum, VisibleSwitch(3));
  Scene::Tap(*spectrum, PeakHoldSwitch(3));
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{4, -60}, {11, -44}})));
  Scene::Draw(*spectrum, canvas);
  scene.Send(model::BOARD_BAND_SWEEP, BandSweepMessage(Sweep({{1, -52}, {9, -58}})));
  Scene::Draw(*spectrum, canvas);

  for (int i = 0; i < 5; ++i) Scene::Key(*spectrum, window::VK_RIGHT);
  Scene::Tap(*spectrum, kPeakSearch);
  Scene::Tap(*spectrum, kIncBox);
  Scene::Tap(*spectrum, kIncBox);
  Scene::Draw(*spectrum, canvas);
  picture = ToImage(canvas.bitmap);
}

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

// The heart the multipath screen drew: true for the red one.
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

// The access point in row 4 of the station list chosen by a tap, then 120 of its frames measured
// (each shown by a repaint, so the level history fills), with another transmitter heard between.
void DrawMultipath(png::RgbImage& picture) {
  Scene scene;
  Survey(scene);
  window::View* stations = scene.Show(ui::STATIONS_CLASS, ui::SCREEN_STATIONS);
  ASSERT_NE(stations, nullptr);
  Canvas canvas;
  Scene::Draw(*stations, canvas);
  Scene::Tap(*stations, {120, 182});  // row 4

  std::string selectedMac;
  {
    model::TableGuard guard(scene.Table());
    selectedMac = scene.State().Tracking(guard).selectedAp.mac;
  }
  const AccessPoint* selected = nullptr;
  for (const AccessPoint& ap : kSurvey) {
    if (MacText(ap.mac) == selectedMac) selected = &ap;
  }
  ASSERT_NE(selected, nullptr) << "the tap on row 4 selected " << selectedMac;

  window::View* multipath = scene.Show(ui::MULTIPATH_CLASS, ui::SCREEN_MULTIPATH);
  ASSERT_NE(multipath, nullptr);
  scene.Tune(selected->channel);  // the board follows the channel the selection asked for
  scene.Send(model::BOARD_GPS, GpsMessage(kFix));
  for (int k = 0; k < 120; ++k) {
    const Reception reception = ReceptionOfFrame(k);
    if (k % 6 == 0) {
      scene.Send(model::BOARD_CAPTURE,
                 BeaconCapture(selected->mac, selected->ssid, selected->channel, selected->privacy, reception));
    } else {
      scene.Send(model::BOARD_CAPTURE, DataCapture(selected->mac, reception));
    }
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

bool ReadsTheFixedClock(const sys::SystemTime& t) {
  return t.year == kFixedClock.year && t.month == kFixedClock.month && t.day == kFixedClock.day &&
         t.hour == kFixedClock.hour && t.minute == kFixedClock.minute && t.second == kFixedClock.second;
}

using Scenario = void (*)(png::RgbImage&);

// The clock starts at the fixed moment and runs on; a drawing that still reads that second when
// it is done read it throughout. One that ran out of its second is made again from nothing.
void DrawAtTheFixedClock(Scenario scenario, png::RgbImage& picture) {
  constexpr int kAttempts = 20;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ASSERT_TRUE(sys::Clock::Instance().SetLocalStart(kFixedClock));
    scenario(picture);
    if (::testing::Test::HasFatalFailure()) return;
    if (ReadsTheFixedClock(sys::Clock::Instance().LocalTime())) return;
  }
  FAIL() << "no drawing finished within one second of the clock in " << kAttempts << " attempts";
}

struct GoldenCase {
  const char* name;
  Scenario scenario;
  friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }
};

const GoldenCase kCases[] = {
    {"main_menu_gps", DrawMainMenu},
    {"stations_full_page", DrawStations},
    {"spectrum_three_traces", DrawSpectrum},
    {"multipath", DrawMultipath},
};

class GoldenScreen : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsReferencePicture) {
  png::RgbImage picture;
  DrawAtTheFixedClock(GetParam().scenario, picture);
  if (HasFatalFailure()) return;
  const GoldenFiles files{GetParam().name, KQ3_GOLDEN_REFERENCE_DIR,
                          std::filesystem::path(KQ3_BINARY_DIR) / "test-output" / "golden"};
  EXPECT_TRUE(MatchesReference(picture, files, ModeFromEnvironment()));
}

// The same state drawn twice, each time from nothing, gives the same picture.
TEST_P(GoldenScreen, IsTheSameOnEveryDrawing) {
  png::RgbImage first;
  png::RgbImage second;
  DrawAtTheFixedClock(GetParam().scenario, first);
  DrawAtTheFixedClock(GetParam().scenario, second);
  if (HasFatalFailure()) return;
  const std::optional<PixelDifference> difference = FirstDifference(first, second);
  EXPECT_FALSE(difference.has_value()) << "differs first at (" << difference->x << ", " << difference->y << ")";
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace golden
