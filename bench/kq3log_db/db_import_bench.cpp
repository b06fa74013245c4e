// The survey database's speed: observations imported per second into SQLite (WAL, prepared
// statements, one transaction per log) and into a real PostgreSQL 15 (COPY), each beside `kq3log
// pcap` reading the same log in the same run; the import's peak memory as the log grows, which
// must stay flat; and a heat map drawn from 100 000 observations.
//
// The log is the virtual board's drive walk as the analyzer logs it, its records repeated to the
// size wanted, as a longer walk would append them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db_test_support.h"
#include "kq3log/commands.h"
#include "kq3log/db/coverage_map.h"
#include "kq3log/db/log_pieces.h"
#include "kq3log/db/walk_import.h"
#include "postgres_server.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t MB = 1 << 20;

class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/kq3log-db-bench-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& WorkFolder() {
  static const ScratchFolder folder;
  return folder.Path();
}

fs::path LogOf(uint64_t megabytes) {
  static std::map<uint64_t, fs::path> made;
  if (auto it = made.find(megabytes); it != made.end()) return it->second;
  const fs::path path = WorkFolder() / ("LOG-" + std::to_string(megabytes) + "MB.KQ3");
  dbtest::WriteLongLog(path, megabytes * MB);
  return made[megabytes] = path;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

int RunPcapInProcess(const fs::path& log, const fs::path& out) {
  kq3log::CommandLine line;
  line.command = kq3log::Command::Pcap;
  line.input = log.string();
  line.output = out.string();
  kq3log::WalkSettings settings;
  return kq3log::RunCommand(line, stdout, settings);
}

// A fresh database on the engine: 0 an SQLite file, 1 the PostgreSQL server.
std::string FreshDatabase(int engine, int round) {
  if (engine == 0) {
    const fs::path file = WorkFolder() / ("survey-" + std::to_string(round) + ".sqlite");
    std::error_code ignored;
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end, ignored);
    return file.string();
  }
  return dbtest::SharedPostgres().NewDatabase("bench_" + std::to_string(round));
}

void BM_ImportBesidePcap(benchmark::State& state) {
  const int engine = static_cast<int>(state.range(0));
  if (engine == 1 && !dbtest::SharedPostgres().Problem().empty()) {
    state.SkipWithError(dbtest::SharedPostgres().Problem().c_str());
    return;
  }
  const fs::path log = LogOf(64);
  const auto hash = kq3db::FileSha256(log.string());
  static int round = 0;
  double importSeconds = 0, pcapSeconds = 0;
  uint64_t observations = 0, rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = FreshDatabase(engine, ++round);
    const auto db = kq3db::OpenSurveyDb(target, {kq3db::DbAccess::Import});
    if (!db) {
      state.SkipWithError(db.Reason().c_str());
      return;
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const auto imported = kq3db::ImportLog(**db, log.string(), *hash, kq3log::WalkSettings{});
    const auto t1 = std::chrono::steady_clock::now();
    if (!imported || imported->status != kq3db::ImportStatus::Imported) {
      state.SkipWithError(imported ? "nothing imported" : imported.Reason().c_str());
      return;
    }
    const kq3db::ImportResult& result = *imported;
    RunPcapInProcess(log, WorkFolder() / "export.pcap");
    const auto t2 = std::chrono::steady_clock::now();
    observations = result.counts.observations;
    rows = observations + result.counts.fixes + result.counts.bandSweeps;
    importSeconds += Seconds(t1 - t0);
    pcapSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["observations"] = static_cast<double>(observations);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["import_obs_per_s"] = static_cast<double>(observations) * n / importSeconds;
  state.counters["pcap_obs_per_s"] = static_cast<double>(observations) * n / pcapSeconds;
  state.counters["import_MB_per_s"] = static_cast<double>(fs::file_size(log)) / MB * n / importSeconds;
  state.counters["pcap_MB_per_s"] = static_cast<double>(fs::file_size(log)) / MB * n / pcapSeconds;
}
BENCHMARK(BM_ImportBesidePcap)->ArgName("postgres")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

long RunForPeakMemory(const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

// The import's peak resident memory for logs of growing size: flat, since it streams.
void BM_ImportPeakMemory(benchmark::State& state) {
  const fs::path log = LogOf(static_cast<uint64_t>(state.range(0)));
  const std::string program = (fs::path(KQ3_BINARY_DIR) / "bin" / "kq3log").string();
  static int round = 100;
  long peak = 0;
  for (auto _ : state) peak = RunForPeakMemory({program, "db", "import", log.string(), "--db", FreshDatabase(0, ++round)});
  state.counters["log_MB"] = static_cast<double>(fs::file_size(log)) / MB;
  state.counters["peak_RSS_KiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_ImportPeakMemory)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// A heat map of 100 000 observations spread over a walk of a kilometre: the database read, the
// grid interpolated and the PNG written.
void BM_MapOf100kObservations(benchmark::State& state) {
  const std::string target = FreshDatabase(0, 999);
  auto opened = kq3db::OpenSurveyDb(target, {kq3db::DbAccess::Import});
  if (!opened) {
    state.SkipWithError(opened.Reason().c_str());
    return;
  }
  const auto& db = *opened;
  constexpr int OBSERVATIONS = 100000;
  (void)db->Begin();
  (void)db->Execute("INSERT INTO walks (sha256, source, serial, firmware, records) VALUES (?, ?, ?, ?, ?)",
              {std::string("bench"), std::string("bench"), std::string(), std::string(), int64_t{0}});
  for (int i = 0; i < OBSERVATIONS; ++i) {
    const double t = i / static_cast<double>(OBSERVATIONS);
    // A zigzag walk over 1 km x 600 m, a level falling off from one corner.
    const double east = 1000 * t, north = 600 * (0.5 + 0.5 * std::sin(t * 40));
    const kq3db::Row row = {int64_t{1}, int64_t{i}, std::string("02A0B1C2D3E4"), static_cast<int64_t>(-40 - std::lround(east / 20 + north / 30)),
                             int64_t{6}, 40.0 + north / kq3db::METRES_PER_DEGREE_LATITUDE, -74.0 + east / 85395.0,
                             int64_t{6}};
    (void)db->Append(kq3db::BulkTable::Observations, row.data());
  }
  (void)db->Commit();
  kq3db::MapSettings settings;
  settings.filter.selection = {kq3db::MapSelection::Kind::Address, "02A0B1C2D3E4", 0};
  const std::string png = (WorkFolder() / "map.png").string();
  for (auto _ : state) {
    if (const auto drawn = kq3db::WriteMap(*db, settings, png); !drawn) {
      state.SkipWithError(drawn.Reason().c_str());
      return;
    }
  }
  state.counters["observations"] = OBSERVATIONS;
}
BENCHMARK(BM_MapOf100kObservations)->Unit(benchmark::kMillisecond);

}  // namespace
