// A pcap stream through kq3-radio (unpaced) into the real analyzer, beside tshark reading the same
// file in the same run. The stream is the heard 2.4 GHz frames of the six real captures in
// tests/data/pcap, repeated; every frame is counted at both ends (kq3-radio's "sent" and the
// analyzer's channelFramesSum), so the rate is the one the pair sustains without losing a frame:
// the pseudo-terminal and the pipe hold each side back to the other's pace.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>

#include "boardkit/dot11/captured_packet.h"
#include "link/frame_decoder.h"
#include "radio/radio_e2e.h"

// Times a long stream of pcap records through a kq3-radio process, once with the analyzer at the
// other end of its line and once with a bare reading loop there. MakeStream picks and repeats the
// frames; TheStream keeps them in memory and StreamFile writes the same bytes to disk for tshark.
// In both benchmarks a writer thread feeds the radio while the calling thread watches the count
// arrive. Each pass starts its own processes, takes its own clock readings and hands them over
// with SetIterationTime, so start-up stays out of the result. A pass whose count is not exact is
// reported as an error, not as a time.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using radiotest::PcapFile;

constexpr const char* CAPTURES[] = {"ssid-logger_beacons",  "aircrack-ng_test1",          "aircrack-ng_zn2i",
                                    "libtrace_10_packets_radiotap", "tcpdump_ieee802.11_exthdr", "tcpdump_ieee802.11_rx-stbc"};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The stream: a pcap header, then the records of every frame the board hears, `frames` of them.
struct Stream {
  // Kept apart from the records because the radio process gets the header when it is started,
  // before the clock runs, and the records afterwards.
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> records;
  std::uint32_t frames = 0;
};

Stream MakeStream(std::uint32_t frames) {
  std::vector<std::vector<std::uint8_t>> heard;
  Stream s;
  for (const char* name : CAPTURES) {
    const PcapFile pcap = radiotest::ReadPcapFile(radiotest::PcapPath(name));
    // One pcap header serves the whole stream, so the captures have to agree with the first one in
    // byte order, timestamp unit and link type.
    if (s.header.empty()) s.header = pcap.header;
    for (std::size_t i = 0; i < pcap.packets.size(); ++i) {
      const auto& p = pcap.packets[i];
      const auto packet = boardkit::ReadCapturedPacket(boardkit::LINKTYPE_IEEE802_11_RADIOTAP, p.data(), p.size(), p.size());
      // A packet without a frequency counts as heard; one is left out if it can't be read or its
      // frequency is above the band. packets and records run in parallel, so index i must mean the
      // same frame in both.
      if (packet && !(packet->frequencyMhz && boardkit::IsAbove24GHz(*packet->frequencyMhz))) heard.push_back(pcap.records[i]);
    }
  }
  for (std::uint32_t i = 0; i < frames; ++i) {
    // Repeats the heard frames in order: with 100 of them, stream frame 250 is number 50. At least
    // one frame must have been kept, since the remainder by zero is undefined.
    const auto& r = heard[i % heard.size()];
    s.records.insert(s.records.end(), r.begin(), r.end());
  }
  s.frames = frames;
  return s;
}

const Stream& TheStream() {
  // Built on the first call and shared by both benchmarks. RunPair fetches it before its clock
  // starts, so building it is not timed.
  static const Stream stream = MakeStream(200000);
  return stream;
}

fs::path WorkFolder() {
  static kq3test::TempFolder folder;
  return folder.Path();
}

fs::path StreamFile() {
  const fs::path file = WorkFolder() / "stream.pcap";
  // Written once and then reused. The stream object closes at the end of this block, so the file
  // is complete before tshark opens it.
  if (!fs::exists(file)) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(TheStream().header.data()), static_cast<std::streamsize>(TheStream().header.size()));
    out.write(reinterpret_cast<const char*>(TheStream().records.data()), static_cast<std::streamsize>(TheStream().records.size()));
  }
  return file;
}

// Gives the wall time of the whole command, shell and program start included, or -1 if it exits
// with an error. The path stands in single quotes, so it must not contain one itself.
double RunTshark(const fs::path& file) {
  const auto t0 = std::chrono::steady_clock::now();
  const std::string command = "tshark -n -r '" + file.string() + "' -T fields -e wlan.ta -e wlan.ssid > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// One pass of the stream through the pair; its seconds, or -1 when a frame was lost.
double RunPair(benchmark::State& state, int pass) {
  const Stream& stream = TheStream();
  const fs::path scratch = WorkFolder() / ("pass" + std::to_string(pass));
  fs::create_directories(scratch);
  const fs::path hostLog = scratch / "host.jsonl";
  radiotest::RadioProcess radio(scratch, {"--pcap", "-", "--unpaced", "--host-log", hostLog.string()}, stream.header);
  if (radio.Device().empty()) {
    state.SkipWithError(("kq3-radio did not start: " + radio.Stderr()).c_str());
    return -1;
  }
  kq3test::AnalyzerProcess analyzer(scratch / "root", {"--port", radio.Device()});
  // Done before t0, so starting the analyzer and bringing it to this screen are not part of the
  // time.
  radiotest::GoToStationList(analyzer, hostLog);
  const auto t0 = std::chrono::steady_clock::now();
  // Writing needs its own thread: the write can block while the pipe is full, and this thread has
  // to go on asking for the count. Closing the input tells the radio that the stream has ended.
  std::thread writer([&] {
    radio.WriteInput(stream.records);
    radio.CloseInput();
  });
  double seconds = -1;
  const auto deadline = t0 + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    const nlohmann::json counted = analyzer.Ask({{"cmd", "state"}})["receiver"]["channelFramesSum"];
    // The time is taken when the analyzer's count reaches the target, so it can be late by one 5
    // ms pause plus one question. If the deadline passes first, seconds stays -1.
    if (counted.is_number() && counted.get<std::uint32_t>() >= stream.frames) {
      seconds = Seconds(std::chrono::steady_clock::now() - t0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The thread uses radio and stream by reference, so it must end before this function returns.
  writer.join();
  const bool allSent = radio.WaitForStderr(std::to_string(stream.frames) + " packets, " + std::to_string(stream.frames) + " sent", 10000);
  const nlohmann::json counted = analyzer.Ask({{"cmd", "state"}})["receiver"]["channelFramesSum"];
  // The loop above accepts a count at or beyond the target; here it must be equal, so a surplus
  // fails as well as a loss. The count is asked for again after the radio's closing line, to
  // include anything that came late.
  if (seconds < 0 || !allSent || counted != stream.frames) {
    state.SkipWithError(("frames lost: kq3-radio said " + radio.Stderr() + "; the analyzer counted " + counted.dump()).c_str());
    return -1;
  }
  return seconds;
}

void BM_PcapStreamIntoAnalyzerBesideTshark(benchmark::State& state) {
  const fs::path file = StreamFile();
  double pairSeconds = 0;
  double tsharkSeconds = 0;
  int pass = 0;
  for (auto _ : state) {
    const double pair = RunPair(state, pass++);
    const double tshark = RunTshark(file);
    // RunPair has already reported the error, so returning is enough.
    if (pair < 0) return;
    if (tshark < 0) {
      state.SkipWithError("tshark did not run");
      return;
    }
    pairSeconds += pair;
    tsharkSeconds += tshark;
    // Just the pair's time becomes the benchmark's result; tshark's time shows up in the counters.
    state.SetIterationTime(pair);
  }
  const double frames = static_cast<double>(TheStream().frames) * static_cast<double>(state.iterations());
  state.counters["frames"] = TheStream().frames;
  state.counters["pair_frames_per_s"] = frames / pairSeconds;
  state.counters["tshark_frames_per_s"] = frames / tsharkSeconds;
  // Both sides handle the same number of frames, so the ratio of rates is the inverse ratio of
  // times: 4 s for the pair against 2 s for tshark gives 0.5, half of tshark's rate.
  state.counters["pair_over_tshark_rate"] = tsharkSeconds / pairSeconds;
}
BENCHMARK(BM_PcapStreamIntoAnalyzerBesideTshark)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the captures with a good checksum that the analyzer's own frame decoder finds.
class CaptureCounter : public boardlink::FrameSink {
 public:
  // The payload's last byte is the checksum, so the XOR over type and payload is 0 for an intact
  // message: type 6 with {1, 7} gives 6 ^ 1 ^ 7 = 0. A damaged capture is not counted and later
  // shows up as lost.
  void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override {
    std::uint8_t x = type;
    for (std::uint16_t i = 0; i < length; ++i) x ^= payload[i];
    if (x == 0 && (type == 6 || type == 18)) ++captures;
  }
  std::uint32_t captures = 0;
};

// kq3-radio alone, its line read as fast as a reader can by the analyzer's frame decoder: what the
// radio side of the pair can give.
void BM_PcapStreamThroughRadioAlone(benchmark::State& state) {
  const Stream& stream = TheStream();
  double seconds = 0;
  int pass = 0;
  for (auto _ : state) {
    const fs::path scratch = WorkFolder() / ("alone" + std::to_string(pass++));
    fs::create_directories(scratch);
    radiotest::RadioProcess radio(scratch, {"--pcap", "-", "--unpaced"}, stream.header);
    // A missing device and a failed open both give -1, so one check covers them. O_NOCTTY keeps
    // the line from becoming this process's controlling terminal.
    const int line = radio.Device().empty() ? -1 : open(radio.Device().c_str(), O_RDWR | O_NOCTTY);
    if (line < 0) {
      state.SkipWithError("kq3-radio did not start");
      return;
    }
    termios tio{};
    tcgetattr(line, &tio);
    // Without raw mode the terminal layer would wait for line ends and translate, echo or swallow
    // some of the binary bytes.
    cfmakeraw(&tio);
    tcsetattr(line, TCSANOW, &tio);
    const std::uint8_t scanAll[] = {0x11, 0x12, 0x03, 0x04, 0x11, 0x13};
    if (write(line, scanAll, sizeof scanAll) != sizeof scanAll) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the mode before the stream, not a measurement
    const auto t0 = std::chrono::steady_clock::now();
    // Writing and reading must overlap: if this thread wrote everything first, the buffers would
    // fill up and both sides would wait for each other.
    std::thread writer([&] {
      radio.WriteInput(stream.records);
      radio.CloseInput();
    });
    CaptureCounter counter;
    boardlink::BoardFrame frame{};
    // The decoder state and the frame outlive each read, so a message split across two reads is
    // carried on.
    std::uint16_t decoderState = 0;
    std::vector<std::uint8_t> buffer(65536);
    const auto deadline = t0 + std::chrono::seconds(60);
    while (counter.captures < stream.frames && std::chrono::steady_clock::now() < deadline) {
      pollfd p{line, POLLIN, 0};
      // Waits at most 100 ms, so the deadline is checked again even when the line is silent.
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(line, buffer.data(), buffer.size());
      for (ssize_t i = 0; i < n; ++i) {
        // Bytes go in one at a time, and the same byte is offered again for as long as DecodeStep
        // returns 0.
        while (boardlink::DecodeStep(decoderState, frame, &buffer[static_cast<std::size_t>(i)], 1, counter) == 0) {
        }
      }
    }
    const double took = Seconds(std::chrono::steady_clock::now() - t0);
    writer.join();
    close(line);
    // One read can hold several messages, so the count can pass the target before the loop ends;
    // that fails too.
    if (counter.captures != stream.frames) {
      state.SkipWithError(("frames lost: " + std::to_string(counter.captures) + " of " + std::to_string(stream.frames)).c_str());
      return;
    }
    seconds += took;
    state.SetIterationTime(took);
  }
  state.counters["radio_frames_per_s"] = static_cast<double>(TheStream().frames) * static_cast<double>(state.iterations()) / seconds;
}
// One pass per run, timed by the value given to SetIterationTime, since the iteration also holds
// the process start and the 200 ms pause.
BENCHMARK(BM_PcapStreamThroughRadioAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
