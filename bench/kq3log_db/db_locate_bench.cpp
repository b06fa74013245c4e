// Where the survey's time goes beyond the import: `kq3log db locate` for 1 000 access points over
// 1 000 000 observations (goal: 2 s), a heat map of those 1 000 000 observations (goal: 1 s), and
// SQLite's own `sqlite3 .import` of the same observation rows as a CSV, the floor an import into
// SQLite can hope for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "kq3log/db/ap_positions.h"
#include "kq3log/db/coverage_map.h"
#include "kq3log/db/survey_db.h"

namespace {

namespace fs = std::filesystem;

constexpr int ACCESS_POINTS = 1000;
constexpr int OBSERVATIONS = 1000000;
constexpr double SOUTH = 40.70, WEST = -74.02;
constexpr double METRES_PER_DEGREE = 111320.0;
constexpr double METRES_PER_DEGREE_LONGITUDE = METRES_PER_DEGREE * 0.7581;  // cos 40.7°

// A survey of a 2 x 2 km town: a unit walking a lawn-mower pattern, 1 000 access points at random
// places, every frame at its model level with 4 dB of noise, the board on the frame's channel.
const std::string& SyntheticSurvey() {
  static const std::string path = [] {
    const fs::path file = fs::temp_directory_path() / "kq3log-locate-bench.sqlite";
    std::error_code ignored;
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end, ignored);
    auto opened = kq3db::OpenSurveyDb(file.string(), {kq3db::DbAccess::Import});
    if (!opened) return std::string();
    kq3db::SurveyDb& db = **opened;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> place(0, 2000);
    std::normal_distribution<double> noise(0, 4);
    (void)db.Begin();
    (void)db.Execute("INSERT INTO walks (sha256, source, serial, firmware, records) VALUES (?, ?, ?, ?, ?)",
                     {std::string("bench"), std::string("bench"), std::string(), std::string(), int64_t{0}});
    struct Ap {
      double east, north;
      int channel;
      std::string address;
    };
    std::vector<Ap> aps;
    for (int i = 0; i < ACCESS_POINTS; ++i) {
      char address[13];
      std::snprintf(address, sizeof address, "02BE%08X", i);
      aps.push_back({place(random), place(random), 1 + i % 11, address});
      (void)db.Execute("INSERT INTO access_points (address, ssid, channel, protection, strongest_level, strongest_walk)"
                       " VALUES (?, ?, ?, 'Open', -50, 1)",
                       {std::string(address), std::string("NET") + std::to_string(i), int64_t{1 + i % 11}});
    }
    for (int i = 0; i < OBSERVATIONS; ++i) {
      // Rows 20 m apart, walked at 1 m a second.
      const double along = std::fmod(i * 0.1, 2000.0);
      const int row = static_cast<int>(i * 0.1 / 2000.0);
      const double east = row % 2 ? 2000 - along : along, north = std::fmod(row * 20.0, 2000.0);
      const Ap& ap = aps[static_cast<size_t>(i) % aps.size()];
      const double d = std::max(1.0, std::hypot(east - ap.east, north - ap.north));
      const kq3db::Row observation = {int64_t{1},
                                      int64_t{1781515800 + i / 10},
                                      ap.address,
                                      static_cast<int64_t>(std::lround(-30 - 25 * std::log10(d) + noise(random))),
                                      int64_t{ap.channel},
                                      SOUTH + north / METRES_PER_DEGREE,
                                      WEST + east / METRES_PER_DEGREE_LONGITUDE,
                                      int64_t{ap.channel}};
      (void)db.Append(kq3db::BulkTable::Observations, observation.data());
    }
    (void)db.Commit();
    return file.string();
  }();
  return path;
}

void BM_Locate1000AccessPointsOver1MObservations(benchmark::State& state) {
  auto db = kq3db::OpenSurveyDb(SyntheticSurvey());
  if (!db) {
    state.SkipWithError(db.Reason().c_str());
    return;
  }
  size_t located = 0;
  for (auto _ : state) {
    auto positions = kq3db::LocateAccessPoints(**db, {});
    if (!positions) {
      state.SkipWithError(positions.Reason().c_str());
      return;
    }
    located = positions->size();
  }
  state.counters["located"] = static_cast<double>(located);
  state.counters["observations"] = OBSERVATIONS;
}
BENCHMARK(BM_Locate1000AccessPointsOver1MObservations)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_MapOf1MObservations(benchmark::State& state) {
  auto db = kq3db::OpenSurveyDb(SyntheticSurvey());
  if (!db) {
    state.SkipWithError(db.Reason().c_str());
    return;
  }
  kq3db::MapSettings settings;
  const fs::path png = fs::temp_directory_path() / "kq3log-locate-bench.png";
  settings.filter.box = kq3map::GeoBox{SOUTH - 1, WEST - 1, SOUTH + 1, WEST + 1};
  for (auto _ : state) {
    // Every observation of the survey, read, gridded, interpolated and drawn.
    auto grid = kq3db::BuildCoverage(**db, settings);
    if (!grid) {
      state.SkipWithError(grid.Reason().c_str());
      return;
    }
    if (auto written = kq3db::WriteCoveragePng(**grid, "all", png.string()); !written) {
      state.SkipWithError(written.Reason().c_str());
      return;
    }
    state.counters["observations"] = static_cast<double>((*grid)->Observations());
  }
}
BENCHMARK(BM_MapOf1MObservations)->Iterations(2)->Unit(benchmark::kMillisecond);

// The same observation rows as CSV into a fresh file by the sqlite3 shell's .import: the floor.
void BM_Sqlite3ImportOfTheSameRowsAsCsv(benchmark::State& state) {
  const std::string survey = SyntheticSurvey();
  const fs::path csv = fs::temp_directory_path() / "kq3log-locate-bench.csv";
  const fs::path target = fs::temp_directory_path() / "kq3log-locate-bench-csv.sqlite";
  const std::string dump = "sqlite3 -csv " + survey + " 'SELECT * FROM observations' > " + csv.string();
  if (std::system(dump.c_str()) != 0) {
    state.SkipWithError("sqlite3 could not write the CSV");
    return;
  }
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove(target, ignored);
    const std::string import = "sqlite3 " + target.string() +
                               " 'CREATE TABLE observations (walk_id INTEGER, time INTEGER, address TEXT, level INTEGER,"
                               " channel INTEGER, latitude REAL, longitude REAL, tuned INTEGER)' '.mode csv' '.import " +
                               csv.string() + " observations'";
    if (std::system(import.c_str()) != 0) {
      state.SkipWithError("sqlite3 .import failed");
      return;
    }
  }
  state.counters["rows_per_s"] = benchmark::Counter(OBSERVATIONS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Sqlite3ImportOfTheSameRowsAsCsv)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
