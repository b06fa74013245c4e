// Where each access point stands, checked against the truth: walks through the virtual board's
// drive scene, whose access points stand at known places, with the board's fading and the scene's
// shadowing drawn from several seeds. The path-loss fit must land clearly nearer the truth than
// the signal-weighted centroid the field's free tools report, and its 95 % ellipses must hold the
// truth about 95 % of the time. The figures go to the test's output (and tools/kq3log/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <map>
#include <nlohmann/json.hpp>

#include "board_sessions.h"
#include "boardsim/scene/scenario_loader.h"
#include "db_test_support.h"
#include "kq3log/db/ap_positions.h"

namespace {

namespace fs = std::filesystem;

constexpr double PI = 3.14159265358979323846;
constexpr double METRES_PER_DEGREE = 111320.0;

struct Truth {
  double latitude, longitude;
};

// The scene's own positions of its access points, by the database's MAC text.
std::map<std::string, Truth> TruthOf(const fs::path& scenario) {
  const boardsim::ScenarioLoad load = boardsim::LoadScenarioFile(scenario.string());
  EXPECT_TRUE(load) << load.Reason();
  std::map<std::string, Truth> truth;
  if (!load) return truth;
  for (const boardsim::AccessPoint& ap : load->accessPoints) {
    if (!ap.position) continue;
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", ap.mac[0], ap.mac[1], ap.mac[2], ap.mac[3], ap.mac[4],
                  ap.mac[5]);
    truth[text] = {ap.position->latitudeDeg, ap.position->longitudeDeg};
  }
  return truth;
}

// Metres from the truth, east and north.
void Offset(const Truth& truth, double latitude, double longitude, double& east, double& north) {
  east = (longitude - truth.longitude) * METRES_PER_DEGREE * std::cos(truth.latitude * PI / 180);
  north = (latitude - truth.latitude) * METRES_PER_DEGREE;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? NAN : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Walk {
  int seconds;
  uint64_t seed;
};

TEST(Locate, TheFitFindsTheDriveScenesAccessPointsBetterThanTheCentroid) {
  const std::map<std::string, Truth> truth = TruthOf(dbtest::DriveScenario());
  ASSERT_EQ(truth.size(), 5u);
  // The whole loop and a part of it, each with seeds of their own.
  std::vector<Walk> walks;
  for (uint64_t seed = 1; seed <= 6; ++seed) walks.push_back({180, seed});
  for (uint64_t seed = 11; seed <= 14; ++seed) walks.push_back({120, seed});
  std::vector<double> fitErrors, centroidErrors;
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byAddress;
  int inside = 0, cases = 0;
  for (const Walk& walk : walks) {
    kq3test::TempFolder folder;
    const fs::path log = folder.Path() / "LOG.KQ3";
    ASSERT_EQ(logtest::WriteDemoWalk(dbtest::DriveScenario(), log, walk.seconds, walk.seed), "");
    const std::string db = (folder.Path() / "survey.sqlite").string();
    ASSERT_EQ(dbtest::Kq3log({"db", "import", log.string(), "--db", db}).exitCode, 0);
    auto opened = kq3db::OpenSurveyDb(db);
    ASSERT_TRUE(opened) << opened.Reason();
    const auto located = kq3db::LocateAccessPoints(**opened, {});
    ASSERT_TRUE(located) << located.Reason();
    for (const kq3db::LocatedAccessPoint& ap : *located) {
      const auto t = truth.find(ap.address);
      if (t == truth.end()) continue;
      double east = 0, north = 0;
      Offset(t->second, ap.latitude, ap.longitude, east, north);
      fitErrors.push_back(std::hypot(east, north));
      // Inside the ellipse: the truth's offset in the ellipse's own axes.
      const double bearing = ap.estimate.majorBearingDeg * PI / 180;
      const double along = -(east * std::sin(bearing) + north * std::cos(bearing));
      const double across = -(east * std::cos(bearing) - north * std::sin(bearing));
      const double a = ap.estimate.majorM, b = ap.estimate.minorM;
      if (b > 0 && (along * along) / (a * a) + (across * across) / (b * b) <= 1.0) ++inside;
      ++cases;
      Offset(t->second, ap.centroidLatitude, ap.centroidLongitude, east, north);
      centroidErrors.push_back(std::hypot(east, north));
      byAddress[ap.address].first.push_back(fitErrors.back());
      byAddress[ap.address].second.push_back(centroidErrors.back());
    }
  }
  // Every access point of every walk was placed.
  EXPECT_EQ(cases, static_cast<int>(walks.size() * truth.size()));
  const double fit = Median(fitErrors), centroid = Median(centroidErrors);
  const double coverage = static_cast<double>(inside) / cases;
  std::printf("localisation over %d access points in %zu walks: median error %.1f m (fit) vs %.1f m (centroid); "
              "95 %% ellipses hold the truth in %d of %d (%.0f %%)\n",
              cases, walks.size(), fit, centroid, inside, cases, 100 * coverage);
  for (const auto& [address, errors] : byAddress) {
    std::printf("  %s: median %.1f m (fit) vs %.1f m (centroid)\n", address.c_str(), Median(errors.first),
                Median(errors.second));
  }
  RecordProperty("median_fit_error_m", std::to_string(fit));
  RecordProperty("median_centroid_error_m", std::to_string(centroid));
  RecordProperty("ellipse_coverage", std::to_string(coverage));
  EXPECT_LT(fit, 0.7 * centroid) << "the fit is not clearly better than the centroid";
  EXPECT_GE(coverage, 0.75);
  EXPECT_LE(coverage, 1.0);
}

// Levels that follow the model exactly, heard along two streets at right angles: the fit finds
// the access point, its exponent and its level at 1 m; the centroid stays on the streets.
TEST(Locate, AnExactModelIsFoundExactly) {
  constexpr double EAST = 30, NORTH = 10, AT_1M = -20, EXPONENT = 2.3;
  auto level = [&](double east, double north) {
    return AT_1M - 10 * EXPONENT * std::log10(std::hypot(std::hypot(east - EAST, north - NORTH), 1.5));
  };
  std::vector<kq3db::Sighting> sightings;
  for (int i = -300; i <= 300; i += 5) {
    sightings.push_back({static_cast<double>(i), 40.0, level(i, 40.0)});
    sightings.push_back({-60.0, static_cast<double>(i), level(-60.0, i)});
  }
  const auto estimate = kq3db::LocateAccessPoint(sightings);
  ASSERT_TRUE(estimate);
  EXPECT_NEAR(estimate->east, EAST, 0.05);
  EXPECT_NEAR(estimate->north, NORTH, 0.05);
  EXPECT_NEAR(estimate->exponent, EXPONENT, 0.01);
  EXPECT_NEAR(estimate->levelAt1mDbm, AT_1M, 0.1);
  EXPECT_GT(std::hypot(estimate->centroidEast - EAST, estimate->centroidNorth - NORTH), 20.0);
  // Two places are no position.
  EXPECT_FALSE(kq3db::LocateAccessPoint({{0, 0, -50}, {0.5, 0.5, -51}, {10, 0, -60}}));
}

TEST(Locate, ThePositionsComeOutOfTheCommandLine) {
  kq3test::TempFolder folder;
  const fs::path log = folder.Path() / "LOG.KQ3";
  dbtest::WriteDriveWalk(log, 90);
  const std::string db = (folder.Path() / "survey.sqlite").string();
  ASSERT_EQ(dbtest::Kq3log({"db", "import", log.string(), "--db", db}).exitCode, 0);
  const auto run = dbtest::Kq3log({"db", "locate", "--db", db, "--format", "json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = nlohmann::json::parse(run.out);
  ASSERT_GE(rows.size(), 4u);
  for (const auto& row : rows) {
    for (const char* column : {"latitude", "longitude", "error_major_m", "error_minor_m", "exponent",
                               "centroid_latitude", "centroid_longitude", "observations", "places"}) {
      EXPECT_TRUE(row.contains(column)) << column;
    }
    EXPECT_NEAR(row["latitude"].get<double>(), 40.716, 0.01);
    EXPECT_GE(row["places"].get<int>(), 3);
  }
  // On the maps, with --locate: a pin and its ellipse in each form.
  const fs::path geojson = folder.Path() / "cafe.geojson", kml = folder.Path() / "cafe.kml",
                 png = folder.Path() / "cafe.png";
  for (const fs::path& map : {geojson, kml, png}) {
    const auto drawn = dbtest::Kq3log({"db", "map", "--db", db, "--ssid", "CAFE-FREE", "--locate", "--output", map.string()});
    EXPECT_EQ(drawn.exitCode, 0) << map << ": " << drawn.err;
  }
  std::map<std::string, int> kinds;
  const auto features = nlohmann::json::parse(std::ifstream(geojson));
  for (const auto& feature : features["features"]) {
    if (feature["properties"].contains("kind")) ++kinds[feature["properties"]["kind"].get<std::string>()];
  }
  EXPECT_EQ(kinds["estimated position"], 1);
  EXPECT_EQ(kinds["95 % error ellipse"], 1);
  std::stringstream kmlText;
  kmlText << std::ifstream(kml).rdbuf();
  const std::string kmlBody = kmlText.str();
  EXPECT_NE(kmlBody.find("<name>CAFE-FREE (estimated)</name>"), std::string::npos);
  EXPECT_NE(kmlBody.find("95 % error ellipse"), std::string::npos);
  fs::copy_file(png, fs::path(KQ3_BINARY_DIR) / "survey-locate.png", fs::copy_options::overwrite_existing);

  // Filters hold here as elsewhere: one network's access point alone.
  const auto one = nlohmann::json::parse(
      dbtest::Kq3log({"db", "locate", "--db", db, "--ssid", "CAFE-FREE", "--format", "json"}).out);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]["address"], "02D000000005");
}

}  // namespace
