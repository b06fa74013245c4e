// `kq3log pcap` on large logs: its throughput in MB of log per second, tshark's reading of the
// export in the same run (and the ratio of the two), and the peak memory of the program as the
// log grows from 16 to 256 MB, which must stay flat.
//
// The log is one session of real traffic written by the analyzer's CaptureLog (the six real
// captures replayed as the board delivers them, with GPS reports and band sweeps between), its
// records repeated to the size wanted, as a longer walk would append them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "board_sessions.h"
#include "kq3log/commands.h"
#include "session_log.h"
#include "test_frames.h"
#include "tshark_fields.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t MB = 1 << 20;
constexpr size_t FILE_HEADER = 6;

// The generated logs take hundreds of megabytes; they go when the benchmark ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/kq3log-bench-XXXXXX";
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

// The records of one session, without the file header.
const std::vector<uint8_t>& SessionRecords() {
  static const std::vector<uint8_t> records = [] {
    const fs::path log = WorkFolder() / "session.KQ3";
    for (const char* name : {"ssid-logger_beacons", "libtrace_10_packets_radiotap", "aircrack-ng_test1",
                             "aircrack-ng_zn2i", "tcpdump_ieee802.11_exthdr", "tcpdump_ieee802.11_rx-stbc"}) {
      const fs::path part = WorkFolder() / (std::string(name) + ".KQ3");
      logtest::WritePcapSession(fs::path(KQ3_TESTDATA_DIR "/pcap") / (std::string(name) + ".pcap"), part);
      const auto bytes = logtest::ReadBytes(part);
      // Later sessions continue the file, as a flush appends to it: their headers stay out.
      const size_t skip = fs::exists(log) ? FILE_HEADER : 0;
      std::ofstream(log, std::ios::binary | std::ios::app)
          .write(reinterpret_cast<const char*>(bytes.data() + skip), static_cast<std::streamsize>(bytes.size() - skip));
    }
    {
      logtest::SessionLog extra(WorkFolder() / "extra.KQ3");
      for (int i = 0; i < 20; ++i) {
        extra.Message(7, logtest::GpsPayload(40.71 + i * 1e-4, -74.0, 10, 7, logtest::SESSION_START + i),
                      logtest::SESSION_START + i);
        extra.Message(14, logtest::BandSweepPayload(-95, static_cast<size_t>(i * 13), -45), logtest::SESSION_START + i);
      }
    }
    std::vector<uint8_t> all = logtest::ReadBytes(log);
    const auto extra = logtest::ReadBytes(WorkFolder() / "extra.KQ3");
    all.insert(all.end(), extra.begin() + FILE_HEADER, extra.end());
    return std::vector<uint8_t>(all.begin() + FILE_HEADER, all.end());
  }();
  return records;
}

// A log of at least `megabytes`, made once per size.
fs::path LogOf(uint64_t megabytes) {
  static std::map<uint64_t, fs::path> made;
  if (auto it = made.find(megabytes); it != made.end()) return it->second;
  const fs::path path = WorkFolder() / ("LOG-" + std::to_string(megabytes) + "MB.KQ3");
  std::ofstream out(path, std::ios::binary);
  const uint8_t header[FILE_HEADER] = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};
  out.write(reinterpret_cast<const char*>(header), FILE_HEADER);
  const auto& records = SessionRecords();
  for (uint64_t written = FILE_HEADER; written < megabytes * MB; written += records.size()) {
    out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
  }
  return made[megabytes] = path;
}

int RunPcapInProcess(const fs::path& log, const fs::path& out) {
  kq3log::CommandLine line;
  line.command = kq3log::Command::Pcap;
  line.input = log.string();
  line.output = out.string();
  kq3log::WalkSettings settings;
  settings.progress = false;
  return kq3log::RunCommand(line, stdout, settings);
}

// Runs a program to its end with its output thrown away; its peak resident memory in KiB.
long RunForPeakMemory(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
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

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_PcapExport(benchmark::State& state) {
  const fs::path log = LogOf(static_cast<uint64_t>(state.range(0)));
  const fs::path out = WorkFolder() / "export.pcap";
  for (auto _ : state) {
    if (RunPcapInProcess(log, out) != 0) state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(log)));
}
BENCHMARK(BM_PcapExport)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both readers over the same data in one run: the export of the log, then tshark dissecting every
// frame of the export (its addresses, as a survey script would ask for).
void BM_PcapExportBesideTshark(benchmark::State& state) {
  const auto tshark = logtest::FindTshark();
  if (!tshark) {
    state.SkipWithError("tshark is not installed");
    return;
  }
  const fs::path log = LogOf(static_cast<uint64_t>(state.range(0)));
  const fs::path out = WorkFolder() / "export-tshark.pcap";
  double exportSeconds = 0;
  double tsharkSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    RunPcapInProcess(log, out);
    const auto t1 = std::chrono::steady_clock::now();
    RunForPeakMemory({tshark->string(), "-n", "-r", out.string(), "-T", "fields", "-e", "wlan.ta", "-e", "wlan.ssid"});
    const auto t2 = std::chrono::steady_clock::now();
    exportSeconds += Seconds(t1 - t0);
    tsharkSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double logMb = static_cast<double>(fs::file_size(log)) / MB;
  const double n = static_cast<double>(state.iterations());
  state.counters["kq3log_MB_per_s"] = logMb * n / exportSeconds;
  state.counters["tshark_MB_per_s"] = logMb * n / tsharkSeconds;
  state.counters["tshark_over_kq3log_time"] = tsharkSeconds / exportSeconds;
}
BENCHMARK(BM_PcapExportBesideTshark)->Arg(16)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's peak resident memory for logs of growing size: flat, since every command streams.
void BM_PcapPeakMemory(benchmark::State& state) {
  const fs::path log = LogOf(static_cast<uint64_t>(state.range(0)));
  const std::string program = (fs::path(KQ3_BINARY_DIR) / "bin" / "kq3log").string();
  long peak = 0;
  for (auto _ : state) peak = RunForPeakMemory({program, "pcap", log.string(), (WorkFolder() / "m.pcap").string()});
  state.counters["log_MB"] = static_cast<double>(fs::file_size(log)) / MB;
  state.counters["peak_RSS_KiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_PcapPeakMemory)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
