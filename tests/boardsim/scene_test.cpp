// The scene behind the board's data: levels, what is heard where, spectra, profiles, GPS track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "boardkit/messages/sweep_messages.h"
#include "boardsim/scene/correlation_profile.h"
#include "boardsim/scene/gps_track.h"
#include "boardsim/scene/radio_scene.h"
#include "boardsim/scene/scenario_loader.h"
#include "boardsim/scene/spectrum_model.h"

namespace boardsim {
namespace {

Scenario Load(const char* json) {
  ScenarioLoad load = ParseScenario(json, "test");
  EXPECT_TRUE(load) << load.Reason();
  return load ? *load : Scenario{};
}

const char* const TWO_APS = R"({
  "noiseFloorDbm": -96, "noiseSigmaDb": 0.5,
  "accessPoints": [
    {"mac": "02:00:00:00:00:01", "ssid": "near", "channel": 1, "levelDbm": -40},
    {"mac": "02:00:00:00:00:0b", "ssid": "far", "channel": 11, "levelDbm": -70}
  ],
  "interferers": [{"kind": "narrowband", "centreMhz": 2437, "levelDbm": -60, "dutyCycle": 1}]
})";

std::size_t PeakIndex(const boardkit::BandSweep& s, double lowMhz, double highMhz) {
  std::size_t best = 0;
  double level = -1e9;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double f = boardkit::BandSampleMhz(i);
    if (f >= lowMhz && f <= highMhz && s[i] > level) level = s[i], best = i;
  }
  return best;
}

TEST(RadioScene, NeighbouringChannelsHearLessAndFarOnesNothing) {
  const struct {
    int own, tuned;
    std::optional<double> loss;
  } cases[] = {{6, 6, 0.0}, {6, 7, -10.0}, {6, 4, -24.0}, {6, 9, std::nullopt}, {13, 14, -24.0}, {12, 14, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(RadioScene::AdjacentLossDb(c.own, c.tuned), c.loss) << c.own << " on " << c.tuned;
}

TEST(SpectrumModel, BandSweepPeaksWhereTheScenePutsItsSources) {
  const Scenario s = Load(TWO_APS);
  RadioScene scene(s);
  SimRandom random(7);
  SpectrumModel model(scene, random);
  // Over many sweeps each access point is caught often; take the strongest of each sample.
  boardkit::BandSweep held{};
  held.fill(-200);
  for (int k = 0; k < 40; ++k) {
    const boardkit::BandSweep sweep = model.Band(k * 250);
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = std::max(held[i], sweep[i]);
  }
  // The top of a channel is nearly flat, so the strongest sample may sit a few MHz off centre,
  // and the strongest of 40 faded sweeps a little above the mean level.
  EXPECT_NEAR(boardkit::BandSampleMhz(PeakIndex(held, 2401, 2430)), 2412, 4.0);
  EXPECT_NEAR(held[PeakIndex(held, 2401, 2430)], -40, 5.0);
  EXPECT_NEAR(boardkit::BandSampleMhz(PeakIndex(held, 2450, 2480)), 2462, 4.0);
  EXPECT_NEAR(held[PeakIndex(held, 2450, 2480)], -70, 5.0);
  EXPECT_NEAR(boardkit::BandSampleMhz(PeakIndex(held, 2430, 2445)), 2437, 0.5) << "the narrow-band source";
  // Far from every source, the floor with its noise.
  const boardkit::BandSweep one = model.Band(20000);
  EXPECT_NEAR(one[PeakIndex(one, 2490, 2495)], -96, 3.0);
}

TEST(SpectrumModel, MaskFallsAsAnElevenMegahertzWideChannelShould) {
  EXPECT_DOUBLE_EQ(DsssMaskDb(0), 0.0);
  EXPECT_GT(DsssMaskDb(5), -3.0);
  EXPECT_LE(DsssMaskDb(11), -30.0);
  EXPECT_LE(DsssMaskDb(22), -45.0);
  EXPECT_LE(DsssMaskDb(30), -50.0);
  EXPECT_EQ(DsssMaskDb(-7), DsssMaskDb(7));
}

TEST(SpectrumModel, ChannelSweepIsCentredOnItsChannel) {
  const Scenario s = Load(TWO_APS);
  RadioScene scene(s);
  SimRandom random(3);
  SpectrumModel model(scene, random);
  boardkit::ChannelSweep held{};
  held.fill(-200);
  for (int k = 0; k < 30; ++k) {
    const boardkit::ChannelSweep sweep = model.Channel(1, k * 200);
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = std::max(held[i], sweep[i]);
  }
  EXPECT_GT(held[32], -44.0);
  EXPECT_LT(held[0], held[32] - 20.0) << "the channel's edges sit on the mask's slope";
}

TEST(CorrelationProfile, MainPathPeaksAtValue8AndEchoesFollow) {
  SimRandom random(11);
  const boardkit::CorrelationProfile clean = MakeCorrelationProfile({}, 50.0, random);
  EXPECT_EQ(std::max_element(clean.begin(), clean.end()) - clean.begin(), PROFILE_MAIN_PATH_INDEX);
  EXPECT_GT(clean[8], 1700);
  EXPECT_LT(clean[8], 2500);
  // The signal-quality gauge reads v[8] over v[0..16]: a clean strong path is "good" (16 or more).
  double sum = 0;
  for (int i = 0; i <= 16; ++i) sum += clean[i];
  EXPECT_GE(clean[8] / sum * 100.0, 16.0);

  // An echo 250 ns late (11 samples) and 3 dB down makes a second peak at 19.
  const boardkit::CorrelationProfile echoed = MakeCorrelationProfile({{250.0, -3.0}}, 50.0, random);
  EXPECT_EQ(std::max_element(echoed.begin() + 14, echoed.end()) - echoed.begin(), 19);
  EXPECT_GT(echoed[19], echoed[8] / 2);

  // A weak signal has a low, noisy peak.
  const boardkit::CorrelationProfile weak = MakeCorrelationProfile({}, 5.0, random);
  EXPECT_LT(weak[8], clean[8] / 2);
}

TEST(GpsTrack, InterpolatesAlongTheTrackWithSpeedAndHeading) {
  GpsTrack track;
  track.points = {{0, 40.0, -74.0, 10}, {100, 40.009, -74.0, 20}};  // 1 km north in 100 s
  track.startNow = false;
  const std::int64_t start = UnixSecondsOf(boardkit::GpsFix{2026, 6, 15, 23, 59, 30});
  const boardkit::GpsFix mid = GpsFixAt(track, start, 50000);
  EXPECT_NEAR(mid.latitudeDeg, 40.0045, 1e-6);
  EXPECT_NEAR(mid.heightM, 15, 1e-9);
  EXPECT_NEAR(mid.speedMps, 10.0, 0.1);
  EXPECT_NEAR(mid.headingDeg, 0.0, 0.5);
  EXPECT_EQ(mid.day, 16);  // 23:59:30 + 50 s is past midnight
  EXPECT_EQ(mid.hour, 0);
  EXPECT_EQ(mid.minute, 0);
  EXPECT_EQ(mid.second, 20);
  EXPECT_EQ(mid.nanoseconds, 0u);
  EXPECT_EQ(GpsFixAt(track, start, 50500).nanoseconds, 500000000u);
  const boardkit::GpsFix after = GpsFixAt(track, start, 500000);
  EXPECT_DOUBLE_EQ(after.latitudeDeg, 40.009);
  EXPECT_EQ(after.speedMps, 0.0);
  track.loop = true;
  EXPECT_NEAR(GpsFixAt(track, start, 150000).latitudeDeg, 40.0045, 1e-6);
}

TEST(RadioScene, RateCountersReadAsAirTimeOnTheAnalyzersScale) {
  // One station filling 1 Mbit/s completely: 125000 bytes a second, which the analyzer's
  // utilization screen turns into n * 800 / 1000000 = 100 %.
  const Scenario s = Load(R"({"accessPoints": [{"mac": "02:00:00:00:00:01", "ssid": "a", "channel": 6,
      "beaconIntervalTu": 10000, "dataFramesPerSecond": 0}],
    "stations": [{"mac": "02:00:00:00:00:02", "accessPoint": "02:00:00:00:00:01", "rates": {"1": 1},
      "dataFramesPerSecond": 125, "dataFrameBytes": 1000}]})");
  RadioScene scene(s);
  const boardkit::RateCounters c = scene.ExpectedRateCounters(6, 0);
  EXPECT_NEAR(c[0] * 800.0 / 1000000.0, 100.0, 0.2);
  EXPECT_EQ(c[1], 0u);
  EXPECT_EQ(scene.ExpectedRateCounters(11, 0)[0], 0u) << "nothing heard five channels away";
}

}  // namespace
}  // namespace boardsim

namespace boardsim {
namespace {

// A walk due north from the access point, 1 m a second, and a second access point not placed.
const char* const PLACED = R"({
  "accessPoints": [
    {"mac": "02:00:00:00:00:01", "ssid": "placed", "channel": 1, "levelDbm": -50,
     "position": {"latitude": 52.0, "longitude": 5.0, "levelAt1mDbm": -30, "pathLossExponent": 3}},
    {"mac": "02:00:00:00:00:02", "ssid": "everywhere", "channel": 1, "levelDbm": -61}
  ],
  "gps": {"track": [{"atSeconds": 0, "latitude": 52.0, "longitude": 5.0},
                    {"atSeconds": 1000, "latitude": 52.008983, "longitude": 5.0}], "start": "2026-06-15T09:30:00"}
})";

TEST(RadioScene, APlacedAccessPointFallsOffWithDistanceAnOtherIsHeardAlike) {
  const RadioScene scene(Load(PLACED));
  const Transmitter& placed = scene.Transmitters()[0];
  const Transmitter& everywhere = scene.Transmitters()[1];
  // 10 n dB a decade of distance: 10 m, 100 m, 1000 m north.
  EXPECT_NEAR(scene.LevelAt(placed, boardkit::FromSeconds(10)), -60.0, 0.1);
  EXPECT_NEAR(scene.LevelAt(placed, boardkit::FromSeconds(100)), -90.0, 0.1);
  EXPECT_FALSE(scene.HeardLevel(placed, 1, boardkit::FromSeconds(1000)));
  for (double s : {0.0, 10.0, 500.0}) EXPECT_EQ(scene.LevelAt(everywhere, boardkit::FromSeconds(s)), -61.0);
}

TEST(RadioScene, ShadowingHasItsSpreadStaysWithThePlaceAndChangesWithTheSeed) {
  std::string json = PLACED;
  json.replace(json.find("\"pathLossExponent\": 3"), 21, "\"pathLossExponent\": 3, \"shadowingDb\": 6");
  const Scenario scenario = Load(json.c_str());
  const RadioScene one(scenario, 1), again(scenario, 1), other(scenario, 2);
  double sum = 0, squares = 0;
  int differ = 0;
  constexpr int PLACES = 900;
  for (int s = 10; s < 10 + PLACES; ++s) {
    const boardkit::SimMillis at = boardkit::FromSeconds(s);
    const double model = -30.0 - 30.0 * std::log10(static_cast<double>(s));
    const double shadow = one.LevelAt(one.Transmitters()[0], at) - model;
    sum += shadow;
    squares += shadow * shadow;
    EXPECT_EQ(one.LevelAt(one.Transmitters()[0], at), again.LevelAt(again.Transmitters()[0], at));
    if (std::abs(other.LevelAt(other.Transmitters()[0], at) - model - shadow) > 1.0) ++differ;
  }
  const double mean = sum / PLACES;
  EXPECT_NEAR(std::sqrt(squares / PLACES - mean * mean), 6.0, 2.0);
  EXPECT_GT(differ, PLACES / 2);
  // Smooth over a metre: neighbouring places differ by far less than the spread.
  const Transmitter& t = one.Transmitters()[0];
  EXPECT_LT(std::abs(one.LevelAt(t, boardkit::FromSeconds(400)) - one.LevelAt(t, boardkit::FromSeconds(401)) - 30.0 * std::log10(401.0 / 400)),
            1.5);
}

TEST(RadioScene, WithoutItsLevelAtOneMetreAPlacedAccessPointKeepsItsLevelWhereTheWalkStarts) {
  std::string json = PLACED;
  json.replace(json.find("\"levelAt1mDbm\": -30, "), 21, "");
  json.replace(json.find("\"latitude\": 52.0, \"longitude\": 5.0, \"pathLossExponent\""), 35,
               "\"latitude\": 52.0009, \"longitude\": 5.0,");
  const RadioScene scene(Load(json.c_str()));
  EXPECT_NEAR(scene.LevelAt(scene.Transmitters()[0], 0), -50.0, 1e-9);
}

}  // namespace
}  // namespace boardsim
