// Coverage maps: the interpolation on its own grid, and the maps of the drive scenario's walk as
// a user makes them: the PNG read back and probed at its legend, scale bar, north arrow and cells;
// the GeoJSON parsed and checked against the walked area; the KML pins counted. The PNG is also
// left in the build folder (survey-map.png), where docs/survey-map.png comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "db_test_support.h"
#include "kq3log/db/coverage_grid.h"
#include "platform/png/png_file.h"
#include "session_log.h"
#include "test_frames.h"

namespace {

namespace fs = std::filesystem;
using dbtest::Kq3log;
using kq3db::CoverageGrid;
using kq3db::GeoBounds;

constexpr double LATITUDE = 40.0;
constexpr double METRES_PER_DEGREE_LONGITUDE = kq3db::METRES_PER_DEGREE_LATITUDE * 0.766044443118978;  // cos 40°

// A point `east` and `north` metres from the grid's south-west data corner.
struct Point {
  double east, north, level;
};

CoverageGrid GridOf(const std::vector<Point>& points, double cell, double widthM, double heightM) {
  const GeoBounds bounds{LATITUDE, LATITUDE + heightM / kq3db::METRES_PER_DEGREE_LATITUDE, 0.0,
                         widthM / METRES_PER_DEGREE_LONGITUDE};
  CoverageGrid grid(bounds, cell);
  for (const Point& p : points) {
    grid.Add(LATITUDE + (p.north + cell / 2) / kq3db::METRES_PER_DEGREE_LATITUDE,
             (p.east + cell / 2) / METRES_PER_DEGREE_LONGITUDE, p.level);
  }
  grid.Interpolate();
  return grid;
}

// The grid cell of a point given in data cells (the grid has a blank margin around the data).
double LevelAt(const CoverageGrid& g, int column, int row) {
  return g.Level(column + kq3db::BLANK_RADIUS_CELLS, row + kq3db::BLANK_RADIUS_CELLS);
}

TEST(CoverageGrid, ObservedCellsKeepTheirStrongestLevel) {
  const CoverageGrid g = GridOf({{0, 0, -70}, {0, 0, -50}, {0, 0, -60}, {40, 0, -80}}, 10, 40, 0);
  EXPECT_DOUBLE_EQ(LevelAt(g, 0, 0), -50);
  EXPECT_DOUBLE_EQ(LevelAt(g, 4, 0), -80);
  EXPECT_TRUE(g.Observed(kq3db::BLANK_RADIUS_CELLS, kq3db::BLANK_RADIUS_CELLS));
  EXPECT_EQ(g.Observations(), 4u);
  EXPECT_DOUBLE_EQ(g.StrongestObserved(), -50);
  EXPECT_DOUBLE_EQ(g.WeakestObserved(), -80);
}

TEST(CoverageGrid, CellsBetweenAreWeightedByInverseSquareDistance) {
  // Samples at cells 0 and 4 of one row: cell 1 is 1 from the first and 3 from the second; both
  // reach one cell past the other (5 cells).
  const CoverageGrid g = GridOf({{0, 0, -50}, {40, 0, -90}}, 10, 40, 0);
  struct Case {
    int column;
    double expected;
  };
  const auto idw = [](double d1, double d2) { return (-50 / (d1 * d1) + -90 / (d2 * d2)) / (1 / (d1 * d1) + 1 / (d2 * d2)); };
  const Case cases[] = {{1, idw(1, 3)}, {2, idw(2, 2)}, {3, idw(3, 1)}, {-1, idw(1, 5)}, {5, idw(5, 1)}};
  for (const Case& c : cases) EXPECT_NEAR(LevelAt(g, c.column, 0), c.expected, 1e-9) << "column " << c.column;
}

TEST(CoverageGrid, CellsFarFromEveryObservationStayBlank) {
  const CoverageGrid g = GridOf({{0, 0, -60}, {400, 0, -60}}, 10, 400, 100);
  constexpr int R = kq3db::BLANK_RADIUS_CELLS;
  EXPECT_FALSE(std::isnan(LevelAt(g, R, 0)));        // at the edge of reach
  EXPECT_TRUE(std::isnan(LevelAt(g, R + 1, 0)));     // just past it
  EXPECT_TRUE(std::isnan(LevelAt(g, 20, 0)));        // halfway between the two
  EXPECT_TRUE(std::isnan(LevelAt(g, 0, R + 1)));     // north of the first
  EXPECT_FALSE(std::isnan(LevelAt(g, 40 - R, 0)));
}

TEST(CoverageGrid, ChoosesItsCellsFromTheArea) {
  const GeoBounds bounds{LATITUDE, LATITUDE + 800 / kq3db::METRES_PER_DEGREE_LATITUDE, 0.0,
                         1600 / METRES_PER_DEGREE_LONGITUDE};
  const CoverageGrid g(bounds, 0);
  EXPECT_NEAR(g.CellMetres(), 1600.0 / kq3db::CELLS_ALONG_LONGER_SIDE, 0.01);
  EXPECT_EQ(g.Columns(), kq3db::CELLS_ALONG_LONGER_SIDE + 1 + 2 * kq3db::BLANK_RADIUS_CELLS);
  const CoverageGrid tiny(GeoBounds{LATITUDE, LATITUDE, 0, 0}, 0);
  EXPECT_DOUBLE_EQ(tiny.CellMetres(), kq3db::SMALLEST_CELL_METRES);
}

class DriveMap : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new kq3test::TempFolder;
    const fs::path log = folder_->Path() / "drive.KQ3";
    dbtest::WriteDriveWalk(log, 180);
    db_ = (folder_->Path() / "survey.sqlite").string();
    const auto run = Kq3log({"db", "import", log.string(), "--db", db_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  static void TearDownTestSuite() { delete folder_; }

  static fs::path File(const std::string& name) { return folder_->Path() / name; }

  static kq3test::TempFolder* folder_;
  static std::string db_;
};

kq3test::TempFolder* DriveMap::folder_ = nullptr;
std::string DriveMap::db_;

// The drive scenario's track, with a margin of the map's blank border.
constexpr double SOUTH = 40.7120, NORTH = 40.7198, WEST = -74.0070, EAST = -74.0010;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb PixelAt(const png::RgbImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

TEST_F(DriveMap, APictureWithScaleLegendAndNorthArrow) {
  const fs::path png = File("cafe.png");
  const auto run = Kq3log({"db", "map", "--db", db_, "--ssid", "CAFE-FREE", "--output", png.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("observations of SSID \"CAFE-FREE\""), std::string::npos) << run.out;
  png::RgbImage image;
  ASSERT_EQ(png::ReadPng(png.string(), image), "");
  ASSERT_EQ(image.width, 780);
  ASSERT_EQ(image.height, 640);
  fs::copy_file(png, fs::path(KQ3_BINARY_DIR) / "survey-map.png", fs::copy_options::overwrite_existing);

  // The legend's ramp: red at the strong end (top), blue at the weak end.
  const Rgb top = PixelAt(image, 672, 92), bottom = PixelAt(image, 672, 407);
  EXPECT_GT(top.r, 180);
  EXPECT_LT(top.b, 60);
  EXPECT_GT(bottom.b, 140);
  EXPECT_LT(bottom.r, 80);
  // The north arrow's tip and its two flanks, in black, at the map's top right corner.
  EXPECT_EQ(PixelAt(image, 590, 58), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 582, 84), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 599, 84), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 586, 60), (Rgb{255, 255, 255}));
  // The scale bar: a black line from its left tick.
  EXPECT_EQ(PixelAt(image, 33, 589), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 60, 589), (Rgb{0, 0, 0}));
  // The map itself: many colours of the ramp where the walk went, pale where it did not.
  std::set<int> colours;
  int blank = 0;
  for (int y = 45; y < 603; ++y) {
    for (int x = 21; x < 619; ++x) {
      const Rgb p = PixelAt(image, x, y);
      if (p == (Rgb{242, 242, 238})) ++blank;
      colours.insert(p.r << 16 | p.g << 8 | p.b);
    }
  }
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(blank, 598 * 558 / 4);
}

TEST_F(DriveMap, GeoJsonCellsLieOnTheWalk) {
  const fs::path geojson = File("bakery.geojson");
  const auto run = Kq3log({"db", "map", "--db", db_, "--channel", "9", "--output", geojson.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(geojson);
  const auto map = nlohmann::json::parse(in);
  EXPECT_EQ(map["type"], "FeatureCollection");
  EXPECT_EQ(map["name"], "channel 9");
  ASSERT_GT(map["features"].size(), 100u);
  int observed = 0;
  for (const auto& cell : map["features"]) {
    const double level = cell["properties"]["level_dbm"];
    EXPECT_TRUE(level > -100 && level < -30) << level;
    observed += cell["properties"]["observed"].get<bool>();
    const auto& ring = cell["geometry"]["coordinates"][0];
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring[0], ring[4]);
    for (const auto& corner : ring) {
      const double longitude = corner[0], latitude = corner[1];
      EXPECT_TRUE(latitude > SOUTH && latitude < NORTH && longitude > WEST && longitude < EAST) << corner.dump();
    }
  }
  EXPECT_GT(observed, 20);
  EXPECT_LT(observed, static_cast<int>(map["features"].size()));
}

TEST_F(DriveMap, KmlPinsWhereEachAccessPointWasHeardBest) {
  const fs::path kml = File("best.kml");
  const auto run = Kq3log({"db", "map", "--db", db_, "--output", kml.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(kml);
  std::stringstream text;
  text << in.rdbuf();
  const std::string body = text.str();
  size_t pins = 0;
  for (size_t at = body.find("<Placemark>"); at != std::string::npos; at = body.find("<Placemark>", at + 1)) ++pins;
  EXPECT_EQ(pins, 5u);
  for (const char* name : {"home-4417", "BAKERY", "linkhome", "02D000000004", "CAFE-FREE"}) {
    EXPECT_NE(body.find("<name>" + std::string(name) + "</name>"), std::string::npos) << name;
  }
}

TEST_F(DriveMap, NothingHeardGivesOneLine) {
  const auto run = Kq3log({"db", "map", "--db", db_, "--address", "02:00:00:00:00:99", "--output", File("none.png").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(dbtest::Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("nothing heard with a position for 020000000099"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(File("none.png")));
}

}  // namespace

namespace {

// A walk in Utrecht past a network of the same name as one the drive walk heard in New York.
void WriteUtrechtWalk(const fs::path& log) {
  logtest::SessionLog session(log);
  const logtest::Mac cafe = {0x02, 0xCA, 0xFE, 0x00, 0x00, 0x09};
  const int64_t t = logtest::SESSION_START + 86400;
  session.Message(4, {9}, t);
  for (int i = 0; i < 30; ++i) {
    session.Message(7, logtest::GpsPayload(52.0907 + i * 2e-5, 5.1214, 2.0, 7, t + i), t + i);
    session.Message(6, logtest::CapturePayload(static_cast<int8_t>(-70 + i), true,
                                               logtest::BeaconFrame(cafe, "CAFE-FREE", 9, false, 0x6E)),
                    t + i);
  }
}

// The walks' keys, in the order `db query walks` lists them (by time).
std::vector<std::string> WalkKeys(const std::string& db) {
  std::vector<std::string> keys;
  for (const auto& walk : nlohmann::json::parse(Kq3log({"db", "query", "walks", "--db", db, "--format", "json"}).out)) {
    keys.push_back(walk["walk"]);
  }
  return keys;
}

}  // namespace

TEST(SurveyFilters, WalksFarApartAreRefusedAndEachCanBeChosen) {
  kq3test::TempFolder folder;
  const std::string db = (folder.Path() / "survey.sqlite").string();
  const fs::path drive = folder.Path() / "drive.KQ3", utrecht = folder.Path() / "utrecht.KQ3";
  dbtest::WriteDriveWalk(drive, 60);
  WriteUtrechtWalk(utrecht);
  ASSERT_EQ(Kq3log({"db", "import", drive.string(), utrecht.string(), "--db", db}).exitCode, 0);
  const std::vector<std::string> keys = WalkKeys(db);
  ASSERT_EQ(keys.size(), 2u);

  // Both cities on one map would be cells of kilometres: refused, naming the walks.
  const fs::path both = folder.Path() / "both.png";
  const auto refused = Kq3log({"db", "map", "--db", db, "--ssid", "CAFE-FREE", "--output", both.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(dbtest::Lines(refused.err).size(), 1u) << refused.err;
  for (const std::string& key : keys) EXPECT_NE(refused.err.find(key), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--walk or --bbox"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(both));

  // One walk, to standard output: a PNG and nothing else there.
  const auto png = Kq3log({"db", "map", "--db", db, "--ssid", "CAFE-FREE", "--walk", keys[0], "--output", "-"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  const fs::path saved = folder.Path() / "stdout.png";
  std::ofstream(saved, std::ios::binary) << png.out;
  png::RgbImage image;
  ASSERT_EQ(png::ReadPng(saved.string(), image), "");
  EXPECT_EQ(image.width, 780);
  EXPECT_NE(png.err.find("observations of SSID \"CAFE-FREE\""), std::string::npos) << png.err;

  // The other by its area, as GeoJSON on standard output: every cell inside the box's walk.
  const auto cells = Kq3log({"db", "map", "--db", db, "--ssid", "CAFE-FREE", "--bbox", "52,5,53,6", "--format",
                             "geojson", "--output", "-"});
  ASSERT_EQ(cells.exitCode, 0) << cells.err;
  const auto features = nlohmann::json::parse(cells.out)["features"];
  ASSERT_GT(features.size(), 0u);
  for (const auto& feature : features) {
    const auto& corner = feature["geometry"]["coordinates"][0][0];
    EXPECT_NEAR(corner[1].get<double>(), 52.091, 0.01);
    EXPECT_NEAR(corner[0].get<double>(), 5.121, 0.01);
  }

  // The questions take the same filters.
  const auto aps = nlohmann::json::parse(Kq3log({"db", "query", "aps", "--db", db, "--walk", keys[1], "--format", "json"}).out);
  ASSERT_EQ(aps.size(), 1u);
  EXPECT_EQ(aps[0]["address"], "02CAFE000009");
  const auto late = nlohmann::json::parse(
      Kq3log({"db", "query", "walks", "--db", db, "--since", "2026-06-16T00:00Z", "--format", "json"}).out);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0]["walk"], keys[1]);
  const auto early = nlohmann::json::parse(
      Kq3log({"db", "query", "walks", "--db", db, "--until", "2026-06-15", "--format", "json"}).out);
  EXPECT_EQ(early.size(), 0u);
}

TEST(SurveyFilters, BadFiltersGiveOneLineAndExitCodeTwo) {
  kq3test::TempFolder folder;
  const std::string db = (folder.Path() / "survey.sqlite").string();
  const fs::path utrecht = folder.Path() / "utrecht.KQ3";
  WriteUtrechtWalk(utrecht);
  ASSERT_EQ(Kq3log({"db", "import", utrecht.string(), "--db", db}).exitCode, 0);
  const std::vector<std::vector<std::string>> cases = {
      {"--bbox", "53,5,52,6"},      {"--bbox", "52,5,53"},       {"--bbox", "-91,5,52,6"},
      {"--since", "yesterday"},     {"--until", "2026-13-01"},   {"--walk", "XYZ"},
      {"--since", "2026-06-15T25:00"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"db", "query", "walks", "--db", db};
    args.insert(args.end(), c.begin(), c.end());
    const auto run = Kq3log(args);
    EXPECT_EQ(run.exitCode, 2) << c[0] << " " << c[1] << ": " << run.err;
    EXPECT_EQ(dbtest::Lines(run.err).size(), 1u) << run.err;
  }
}
