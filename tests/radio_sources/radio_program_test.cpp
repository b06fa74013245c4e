// End to end: kq3-radio's gpsd, sweep and battery sources through the board's line into the real
// analyzer (kq3 --radio "ARGS" --headless --control SOCK), read back through its automation
// socket as a checker would.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "platform/png/png_file.h"
#include "radio_sources/gpsd_daemon.h"
#include "radio_sources/gpsd_fixture.h"
#include "radio_sources/sweep_fixture.h"
#include "support/analyzer_process.h"
#include "support/polling.h"

namespace {

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

constexpr int SPLASH_X = 120, SPLASH_Y = 135;
constexpr int SPECTRUM_X = 115, SPECTRUM_Y = 75;
// A capture of ten frames: kq3-radio needs a Wi-Fi radio, and this one is over at once.
const std::string CAPTURE = std::string(KQ3_TESTDATA_DIR) + "/pcap/libtrace_10_packets_radiotap.pcap";

bool WaitFor(const std::function<bool()>& holds, std::chrono::seconds deadline = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

json State(AnalyzerProcess& analyzer) { return analyzer.Ask({{"cmd", "state"}}); }

bool Handshaken(AnalyzerProcess& analyzer) {
  const json s = State(analyzer);
  return s.is_object() && s["receiver"]["serialNumber"] != "XXXXXX" && s["receiver"]["serialNumber"] != "";
}

void Tap(AnalyzerProcess& analyzer, int x, int y) {
  EXPECT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", x}, {"y", y}})["ok"], true);
  EXPECT_TRUE(analyzer.Idle(8000));
}

// The colour of the status line's left end in the client area (below the 26-pixel command bar).
std::array<int, 3> StatusLineColour(AnalyzerProcess& analyzer, const std::filesystem::path& png) {
  EXPECT_EQ(analyzer.Ask({{"cmd", "screenshot"}, {"path", png.string()}, {"area", "display"}})["ok"], true);
  png::RgbImage image;
  EXPECT_EQ(png::ReadPng(png.string(), image), "");
  const std::size_t at = (static_cast<std::size_t>(240 + 26) * image.width) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

// What the analyzer's GPS line shows for its state: date, time, and the position with N/S, E/W.
struct GpsLine {
  std::string time;
  std::string latitude;
  std::string longitude;
};

GpsLine ShownGps(const json& gps) {
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", gps["hour"].get<int>(), gps["minute"].get<int>(),
                gps["second"].get<int>());
  return {time, radiotest::Hemisphere(gps["latitude"].get<double>(), 'N', 'S'),
          radiotest::Hemisphere(gps["longitude"].get<double>(), 'E', 'W')};
}

struct LogCase {
  const char* log;
  char northSouth;
  char eastWest;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.log; }

class RadioGpsEndToEnd : public testing::TestWithParam<LogCase> {};

TEST_P(RadioGpsEndToEnd, TheAnalyzerShowsGpsdsPositionsAndNoFixWhenGpsdDies) {
  const LogCase& c = GetParam();
  std::map<std::string, radiotest::ExpectedFix> expected;
  for (const radiotest::ExpectedFix& f : radiotest::ChkFixes(radiotest::GpsLog(std::string(c.log) + ".chk"))) {
    if (f.mode >= 2 && !f.timeOfDay.empty()) expected[f.timeOfDay] = f;
  }
  const std::string last = expected.rbegin()->first;

  radiotest::GpsdDaemon gpsd;
  ASSERT_TRUE(gpsd.Started());
  TempFolder folder;
  const std::string address = "localhost:" + std::to_string(gpsd.Port());
  AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--pcap " + CAPTURE + " --gpsd " + address});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  ASSERT_TRUE(WaitFor([&] { return analyzer.Stderr().find("gpsd at " + address + ": connected") != std::string::npos; }))
      << analyzer.Stderr();
  EXPECT_EQ(State(analyzer)["gps"]["present"], false);
  ASSERT_TRUE(gpsd.Feed(radiotest::GpsLog(c.log)));

  // Every state read on the way shows one of gpsd's fixes, as gpsd's own output has it.
  std::size_t shown = 0;
  ASSERT_TRUE(WaitFor([&] {
    const json gps = State(analyzer)["gps"];
    if (gps["present"] != true) return false;
    const GpsLine line = ShownGps(gps);
    const auto it = expected.find(line.time);
    EXPECT_NE(it, expected.end()) << "the GPS line shows " << line.time << ", a time gpsd's own output has no fix at";
    if (it == expected.end()) return true;
    EXPECT_EQ(line.latitude, radiotest::Hemisphere(it->second.latitude, 'N', 'S')) << line.time;
    EXPECT_EQ(line.longitude, radiotest::Hemisphere(it->second.longitude, 'E', 'W')) << line.time;
    EXPECT_EQ(line.latitude.back(), c.northSouth);
    EXPECT_EQ(line.longitude.back(), c.eastWest);
    EXPECT_NEAR(gps["latitude"].get<double>(), it->second.latitude, 0.00005);
    EXPECT_NEAR(gps["longitude"].get<double>(), it->second.longitude, 0.00005);
    EXPECT_EQ(gps["statusCode"], 7);
    ++shown;
    return line.time == last;
  })) << analyzer.Stderr();
  EXPECT_GE(shown, 1u);

  // The GPS line takes the place of the clock line, in the colours of a 3D fix.
  Tap(analyzer, SPLASH_X, SPLASH_Y);
  const std::array<int, 3> green = {0, 96, 0};
  EXPECT_EQ(StatusLineColour(analyzer, folder.Path() / "menu.png"), green);

  // gpsd killed: kq3-radio says so and tries again; the analyzer shows the last fix as no fix
  // (acquiring satellites, in the colours of no fix), and nothing more arrives.
  const json lastFix = State(analyzer)["gps"];
  gpsd.Kill(SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return analyzer.Stderr().find("gpsd at " + address + ": gone (") != std::string::npos; }))
      << analyzer.Stderr();
  const json atLoss = kq3test::StateWhen(analyzer, [](const json& s) { return s["gps"]["statusCode"] == 3; });
  ASSERT_FALSE(atLoss.is_null()) << "the GPS line still shows a current fix";
  EXPECT_EQ(atLoss["gps"]["latitude"], lastFix["latitude"]);
  EXPECT_EQ(atLoss["gps"]["longitude"], lastFix["longitude"]);
  const std::array<int, 3> darkRed = {192, 0, 0};
  EXPECT_TRUE(analyzer.Idle());  // the record's repaint is done
  EXPECT_EQ(StatusLineColour(analyzer, folder.Path() / "menu-no-fix.png"), darkRed);
  ASSERT_TRUE(WaitFor([&] {
    return analyzer.Stderr().find("gpsd at " + address + ": Connection refused; trying again every 3 s") != std::string::npos;
  })) << analyzer.Stderr();
  const json later = State(analyzer);
  EXPECT_EQ(later["gps"], atLoss["gps"]);
  EXPECT_EQ(ShownGps(later["gps"]).time, last);
  EXPECT_TRUE(Handshaken(analyzer)) << "the board is still there";
  EXPECT_EQ(analyzer.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Logs, RadioGpsEndToEnd,
                         testing::Values(LogCase{"bu353s4.log", 'S', 'E'}, LogCase{"bu303-moving.log", 'N', 'E'}),
                         [](const auto& test) {
                           std::string name = test.param.log;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The band spectrum of the analyzer's state in dBm, from its raw samples (1/256 dBm).
std::vector<double> BandSweepDbm(const json& state) {
  std::vector<double> out;
  for (const json& raw : state["receiver"]["bandSweep"]) out.push_back(raw.get<int>() / 256.0);
  return out;
}

// The same sweeps from a file and from a program's output, beside a capture, and a sweeper alone
// (a user with an SDR and no Wi-Fi radio).
class RadioSweepEndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(RadioSweepEndToEnd, TheSpectrumScreenGetsTheSweepsPeak) {
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", GetParam()});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  Tap(analyzer, SPLASH_X, SPLASH_Y);
  Tap(analyzer, SPECTRUM_X, SPECTRUM_Y);  // the band spectrum: board mode 6
  std::vector<double> levels;
  ASSERT_TRUE(WaitFor([&] {
    levels = BandSweepDbm(State(analyzer));
    return levels.size() == 273 && levels[0] != 0;
  })) << analyzer.Stderr();
  // The file's last sweep has its strongest bin at 2437.0 to 2437.5 MHz, -22.5 dB.
  const std::size_t peak = radiotest::PeakIndex(levels);
  EXPECT_DOUBLE_EQ(levels[peak], -22.5);
  EXPECT_GT(radiotest::BandSampleMhz(peak) + radiotest::BAND_SPACING_MHZ / 2, 2437.0);
  EXPECT_LT(radiotest::BandSampleMhz(peak) - radiotest::BAND_SPACING_MHZ / 2, 2437.5);
  EXPECT_EQ(State(analyzer)["view"], "Spectrum");
  EXPECT_EQ(analyzer.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, RadioSweepEndToEnd,
                         testing::Values("--pcap " + CAPTURE + " --sweep " + radiotest::SweepFile("hackrf_sweep.csv"),
                                         "--pcap " + CAPTURE + " --sweep-command 'cat " +
                                             radiotest::SweepFile("hackrf_sweep.csv") + "'",
                                         "--sweep " + radiotest::SweepFile("hackrf_sweep.csv")),
                         [](const auto& test) {
                           return test.index == 0 ? "file" : test.index == 1 ? "program" : "sweeper_alone";
                         });

// A user with a GPS receiver and no Wi-Fi radio: the board of gpsd alone.
TEST(RadioGpsAloneEndToEnd, TheGpsLineComesWithoutAFramesSource) {
  radiotest::GpsdDaemon gpsd;
  ASSERT_TRUE(gpsd.Started());
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--gpsd localhost:" + std::to_string(gpsd.Port())});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  EXPECT_EQ(State(analyzer)["receiver"]["firmwareVersion"], "kq3-radio");
  EXPECT_EQ(State(analyzer)["receiver"]["serialNumber"], "no radio");
  ASSERT_TRUE(gpsd.Feed(radiotest::GpsLog("bu353s4.log")));
  ASSERT_TRUE(WaitFor([&] {
    const json gps = State(analyzer)["gps"];
    return gps["present"] == true && gps["statusCode"] == 7;
  })) << analyzer.Stderr();
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST(RadioChannelSweepEndToEnd, TheChannelScreenGetsItsChannelsPartOfTheSweep) {
  TempFolder folder;
  AnalyzerProcess analyzer(folder.Path() / "root",
                           {"--radio", "--pcap " + CAPTURE + " --sweep " + radiotest::SweepFile("hackrf_sweep.csv")});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  Tap(analyzer, SPLASH_X, SPLASH_Y);
  Tap(analyzer, SPECTRUM_X, SPECTRUM_Y);
  for (int i = 0; i < 5; ++i) {  // shade channel 1 -> 6
    EXPECT_EQ(analyzer.Ask({{"cmd", "key"}, {"key", "RIGHT"}})["ok"], true);
  }
  EXPECT_EQ(analyzer.Ask({{"cmd", "key"}, {"key", "UP"}})["ok"], true);  // "SINGLE": channel 6, board mode 2
  ASSERT_TRUE(analyzer.Idle(8000));
  json sweep;
  ASSERT_TRUE(WaitFor([&] {
    sweep = State(analyzer)["receiver"]["channelSweep"];
    return sweep["channel"] == 6;
  })) << analyzer.Stderr();
  std::vector<double> levels;
  for (const json& raw : sweep["samples"]) levels.push_back(raw.get<int>() / 256.0);
  ASSERT_EQ(levels.size(), 64u);
  const std::size_t peak = radiotest::PeakIndex(levels);
  EXPECT_DOUBLE_EQ(levels[peak], -22.5);
  const double mhz = radiotest::ChannelSampleMhz(2437.0, peak);
  EXPECT_GT(mhz + radiotest::CHANNEL_SPACING_MHZ / 2, 2437.0);
  EXPECT_LT(mhz - radiotest::CHANNEL_SPACING_MHZ / 2, 2437.5);
  EXPECT_EQ(State(analyzer)["view"], "SpectrumCh");
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST(RadioNoSweepEndToEnd, NoSweepSourceNoSweeps) {
  // A board without a sweep source on the band spectrum screen: the GPS records that it sends
  // meanwhile show it at work, and no sweep comes with them.
  radiotest::GpsdDaemon gpsd;
  ASSERT_TRUE(gpsd.Started());
  TempFolder folder;
  const std::string address = "localhost:" + std::to_string(gpsd.Port());
  AnalyzerProcess analyzer(folder.Path() / "root", {"--radio", "--pcap " + CAPTURE + " --gpsd " + address});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  Tap(analyzer, SPLASH_X, SPLASH_Y);
  Tap(analyzer, SPECTRUM_X, SPECTRUM_Y);
  ASSERT_EQ(State(analyzer)["view"], "Spectrum");
  ASSERT_TRUE(gpsd.Feed(radiotest::GpsLog("bu353s4.log")));
  ASSERT_TRUE(WaitFor([&] { return State(analyzer)["gps"]["second"] == 43; })) << analyzer.Stderr();  // 03:07:43, the last fix
  for (double level : BandSweepDbm(State(analyzer))) EXPECT_EQ(level, 0.0);
  EXPECT_EQ(analyzer.Quit(), 0);
}

TEST(RadioBatteryEndToEnd, ALowBatteryWarnsOnce) {
  TempFolder folder;
  const std::filesystem::path supply = folder.Path() / "power_supply" / "BAT0";
  std::filesystem::create_directories(supply);
  std::ofstream(supply / "type") << "Battery\n";
  std::ofstream(supply / "capacity") << "9\n";
  std::ofstream(supply / "status") << "Discharging\n";
  AnalyzerProcess analyzer(
      folder.Path() / "root",
      {"--radio", "--pcap " + CAPTURE + " --power-supply-root " + (folder.Path() / "power_supply").string()});
  ASSERT_TRUE(analyzer.Started());
  const json dialogs = analyzer.WaitForDialogs(1, 30000);
  ASSERT_EQ(dialogs.size(), 1u) << analyzer.Stderr();
  EXPECT_EQ(dialogs[0]["text"], "WARNING: Vestrel Battery is Low!");
  EXPECT_EQ(analyzer.Ask({{"cmd", "answer"}, {"button", "OK"}})["ok"], true);
  EXPECT_EQ(analyzer.Quit(), 0);
}

// A sweep program that leaves a helper behind which calls setsid (leaving every process group
// the board knows of), ignores SIGTERM, and holds kq3-radio's standard error, the analyzer's pipe,
// open for good. The analyzer ends all the same, as soon as its board has; and the sweep program
// got no descriptor of kq3-radio's (its capture file, its sockets) beside its standard streams.
TEST(RadioSweepProgramEndToEnd, AHelperThatLeavesEveryGroupDoesNotHoldUpTheEnd) {
  TempFolder folder;
  const std::filesystem::path probe = folder.Path() / "probe.py", program = folder.Path() / "sweep.sh",
                              helperPid = folder.Path() / "helper.pid", held = folder.Path() / "held";
  std::ofstream(probe) << "import os, sys\n"
                          "held = []\n"
                          "for fd in range(3, 4096):\n"
                          "    try:\n"
                          "        os.fstat(fd)\n"
                          "        held.append(str(fd))\n"
                          "    except OSError:\n"
                          "        pass\n"
                          "open(sys.argv[1], 'w').write(' '.join(held))\n";
  std::ofstream(program) << "python3 \"$1\" \"$2\"\n"
                            "setsid sh -c 'trap \"\" TERM; echo $$ > \"$1\"; exec sleep 600' helper \"$3\" &\n"
                            "exec sleep 600\n";
  AnalyzerProcess analyzer(folder.Path() / "root",
                           {"--radio", "--pcap " + CAPTURE + " --sweep-command 'sh " + program.string() + " " +
                                           probe.string() + " " + held.string() + " " + helperPid.string() + "'"});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(WaitFor([&] { return Handshaken(analyzer); })) << analyzer.Stderr();
  pid_t helper = 0;
  ASSERT_TRUE(WaitFor([&] {
    std::ifstream(helperPid) >> helper;
    return helper > 0;
  })) << "the helper never started: " << analyzer.Stderr();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(held); }));
  std::string leaked;
  EXPECT_TRUE(WaitFor([&] {
    std::getline(std::ifstream(held), leaked);
    return std::filesystem::file_size(held) == leaked.size();
  }));
  EXPECT_EQ(leaked, "") << "descriptors of kq3-radio's the sweep program held";

  const auto asked = std::chrono::steady_clock::now();
  // Only a bound against a hang (the program used to wait for the helper for ever); the time it
  // takes is printed.
  EXPECT_EQ(analyzer.Quit(10000), 0) << analyzer.Stderr();
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
  std::printf("quit with the helper left behind: %lld ms\n", static_cast<long long>(tookMs));
  EXPECT_EQ(kill(helper, SIGKILL), 0) << "the helper was expected to outlive the analyzer";
}

}  // namespace
