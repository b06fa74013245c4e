// The band spectrum with the virtual board on the line: its traces show the scene's access points
// standing above the noise floor, and SINGLE on channel 6 sets channel-spectrum mode and, once
// the board next asks for a command, tunes the board to channel 6.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/png/png_file.h"
#include "serial_line_tap.h"
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

extern char** environ;

namespace spectrum_e2e {
namespace {

using kq3test::Eventually;

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::SPECTRUM_PICTURE_TAP;
using kq3test::SPLASH_TAP;

// Three access points, one each on channels 1, 6 and 11, and nothing else on the air.
constexpr char kScenario[] = R"({
  "name": "three channels",
  "noiseFloorDbm": -96, "noiseSigmaDb": 1.0,
  "accessPoints": [
    {"mac": "02:1a:2b:00:01:01", "ssid": "ONE", "channel": 1, "levelDbm": -50, "dataFramesPerSecond": 40},
    {"mac": "02:1a:2b:00:06:01", "ssid": "SIX", "channel": 6, "levelDbm": -45, "dataFramesPerSecond": 40},
    {"mac": "02:1a:2b:00:0b:01", "ssid": "ELEVEN", "channel": 11, "levelDbm": -55, "dataFramesPerSecond": 40}
  ]
})";

// The plot's scale, as the band screen draws it.
constexpr int LevelY(int dbm) { return 180 - (dbm + 100) * 140 / 70; }
constexpr int FrequencyX(int mhz) { return (mhz - 2400) * 22 / 10 + 20; }

// The virtual board on a pseudo-terminal of its own, its output kept in a file.
class VirtualBoard {
 public:
  VirtualBoard(const std::filesystem::path& folder, const std::filesystem::path& scenario) {
    const auto out = folder / "board.out";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    const std::string program = kq3test::ProgramPath("kq3-boardsim").string();
    std::vector<std::string> args = {program, "--scenario", scenario.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    // Its first line names its device.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && device_.empty() && std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(out);
      std::string line;
      if (std::getline(in, line) && !in.eof()) device_ = line;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~VirtualBoard() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Device() const { return device_; }

 private:
  pid_t pid_ = -1;
  std::string device_;
};

class SpectrumFlow : public ::testing::Test {
 protected:
  void Do(AnalyzerProcess& analyzer, const json& request) {
    const json answer = analyzer.Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer.Idle(8000)) << request.dump();
  }
  void Tap(AnalyzerProcess& analyzer, int x, int y) { Do(analyzer, {{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  void Key(AnalyzerProcess& analyzer, const char* key) { Do(analyzer, {{"cmd", "key"}, {"key", key}}); }

  // The client area as the screen shows it now.
  bool Screenshot(AnalyzerProcess& analyzer, png::RgbImage& image) {
    const auto file = folder_.Path() / "shot.png";
    const json answer = analyzer.Ask({{"cmd", "screenshot"}, {"path", file.string()}, {"area", "client"}});
    return answer["ok"] == true && png::ReadPng(file.string(), image).empty();
  }

  // The highest point of trace 1 (sky blue) in column x of the plot, as a y; 181 when absent.
  static int TraceTop(const png::RgbImage& image, int x) {
    for (int y = 40; y <= 180; ++y) {
      const std::uint8_t* p = &image.rgb[3 * (y * image.width + x)];
      if (p[0] == 0 && p[1] == 192 && p[2] == 255) return y;
    }
    return 181;
  }
  // The strongest the trace comes within `mhz` +-3 MHz, as a y.
  static int PeakY(const png::RgbImage& image, int mhz) {
    int best = 181;
    for (int x = FrequencyX(mhz - 3); x <= FrequencyX(mhz + 3); ++x) best = std::min(best, TraceTop(image, x));
    return best;
  }

  TempFolder folder_;
};

TEST_F(SpectrumFlow, TracesShowTheSceneAndSingleTunesTheBoardToTheShadedChannel) {
  const auto scenario = folder_.Path() / "three.json";
  std::ofstream(scenario) << kScenario;
  VirtualBoard board(folder_.Path(), scenario);
  ASSERT_FALSE(board.Device().empty());
  kq3test::PseudoTerminal port;
  ASSERT_TRUE(port.IsOpen());
  SerialLineTap line(port, board.Device());
  ASSERT_TRUE(line.IsOpen());

  AnalyzerProcess analyzer(folder_.Path() / "root", {"--port", port.DevicePath()});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));
  Tap(analyzer, SPLASH_TAP.x, SPLASH_TAP.y);
  Tap(analyzer, SPECTRUM_PICTURE_TAP.x, SPECTRUM_PICTURE_TAP.y);
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Spectrum");
  EXPECT_TRUE(Eventually([&] { return FindSent(line.Bytes(), Side::Host, {0x11, 0x12, 0x03, 0x06, 0x11, 0x13}).has_value(); }));

  // The first sweeps: far from every channel the trace lies near the floor. Around 2490 MHz
  // nothing transmits and the nearest access point (channel 11) is 28 MHz away.
  png::RgbImage image;
  const auto quietAtTheTop = [&] {
    return Screenshot(analyzer, image) && TraceTop(image, FrequencyX(2490)) > LevelY(-85);
  };
  ASSERT_TRUE(Eventually(quietAtTheTop)) << "trace at y " << TraceTop(image, FrequencyX(2490));

  // With peak hold on, trace 1 keeps each sample's highest level while the sweeps come in, until
  // every access point has been caught transmitting.
  Tap(analyzer, 205, 207);
  const auto standOut = [&] {
    return Screenshot(analyzer, image) && PeakY(image, 2412) < LevelY(-70) && PeakY(image, 2437) < LevelY(-70) &&
           PeakY(image, 2462) < LevelY(-70);
  };
  ASSERT_TRUE(Eventually(standOut)) << "peaks at y " << PeakY(image, 2412) << ", " << PeakY(image, 2437) << ", "
                                 << PeakY(image, 2462);
  EXPECT_GT(TraceTop(image, FrequencyX(2490)), LevelY(-85));
  // The strongest access point stands highest, the weakest lowest.
  EXPECT_LT(PeakY(image, 2437), PeakY(image, 2412));
  EXPECT_LT(PeakY(image, 2412), PeakY(image, 2462));

  // SINGLE on channel 6: the mode goes out, the channel once the board asks for a command.
  for (int i = 0; i < 5; ++i) Key(analyzer, "RIGHT");
  Key(analyzer, "UP");
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "SpectrumCh");
  std::optional<std::size_t> mode, channel;
  Eventually([&] {
    const auto bytes = line.Bytes();
    mode = FindSent(bytes, Side::Host, {0x11, 0x12, 0x03, 0x02, 0x11, 0x13});
    if (mode) channel = FindSent(bytes, Side::Host, {0x11, 0x12, 0x04, 0x06, 0x11, 0x13}, *mode);
    return channel.has_value();
  });
  ASSERT_TRUE(mode);
  ASSERT_TRUE(channel);
  // Between the two the board asked for a command (a frame of type 3), and the channel went out
  // only after that.
  const auto bytes = line.Bytes();
  const auto request = FindSent(bytes, Side::Board, {0x11, 0x12, 0x03}, *mode);
  ASSERT_TRUE(request);
  EXPECT_LT(*request, *channel);
  EXPECT_FALSE(FindSent(std::vector<LineByte>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*request)),
                        Side::Host, {0x11, 0x12, 0x04}, *mode));

  // The channel screen follows the board once it has switched.
  EXPECT_TRUE(Eventually([&] { return analyzer.Ask({{"cmd", "state"}})["receiver"]["tunedChannel"] == 6; }));
}

}  // namespace
}  // namespace spectrum_e2e
