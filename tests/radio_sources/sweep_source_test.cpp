// Sweep files and sweep programs through the real source: the band and channel spectra put the
// peak where the strongest bin was, broken lines are skipped and counted, partial sweeps replace
// nothing, and a program is run without a shell and ended with the source.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "radio/sources/command_words.h"
#include "radio/sources/sweep_source.h"
#include "radio_sources/sweep_fixture.h"
#include "support/analyzer_process.h"
#include "support/polling.h"

namespace radio {
namespace {

using radiotest::BAND_SPACING_MHZ;
using radiotest::CHANNEL_SPACING_MHZ;
using radiotest::SweepFile;
using radiotest::SweepLevels;

// Reads the source as a run loop would, until its stream ends (or ten seconds pass).
void ReadToEnd(SweepSource& source) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (source.Fd() >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{source.Fd(), POLLIN, 0};
    if (poll(&p, 1, 100) > 0) source.ReadReady();
  }
  ASSERT_LT(source.Fd(), 0) << "the stream did not end";
}

std::unique_ptr<SweepSource> ReadFile(const std::string& name) {
  auto opened = SweepSource::OpenFile(SweepFile(name));
  EXPECT_TRUE(opened) << opened.Reason();
  std::unique_ptr<SweepSource> source = opened ? *std::move(opened) : nullptr;
  if (source) ReadToEnd(*source);
  return source;
}

struct FileCase {
  const char* file;
  double peakLowMhz;  // the strongest bin of the latest whole sweep
  double peakHighMhz;
  double peakDb;
  int channel;  // a channel around that bin, whose sweep shows it too
  std::uint64_t sweeps;
  std::uint64_t bandSweeps;
  std::uint64_t badLines;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

const FileCase FILE_CASES[] = {
    {"hackrf_sweep.csv", 2437.0, 2437.5, -22.5, 6, 2, 2, 0},
    // The third sweep stops half-way, in a cut line: the second stays on the screens.
    {"hackrf_damaged.csv", 2437.0, 2437.5, -22.5, 6, 3, 2, 2},
    {"rtl_power.csv", 2422.0, 2422.1, -25.0, 3, 2, 2, 0},
};

class SweepFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(SweepFileTest, TheBandPeakIsAtTheStrongestBin) {
  const FileCase& c = GetParam();
  std::unique_ptr<SweepSource> source = ReadFile(c.file);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->Counts().sweeps, c.sweeps);
  EXPECT_EQ(source->BandSweeps(), c.bandSweeps);
  EXPECT_EQ(source->Counts().badLines, c.badLines);

  const std::optional<boardkit::BoardMessage> band = source->BandSweepMessage();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->type, 14);
  ASSERT_EQ(band->payload.size(), 546u);
  const std::vector<double> levels = SweepLevels(*band);
  const std::size_t peak = radiotest::PeakIndex(levels);
  EXPECT_DOUBLE_EQ(levels[peak], c.peakDb);
  // The peak sample stands for the stretch half a spacing either side of its frequency, and
  // that stretch overlaps the strongest bin.
  const double mhz = radiotest::BandSampleMhz(peak);
  EXPECT_GT(mhz + BAND_SPACING_MHZ / 2, c.peakLowMhz) << "sample " << peak;
  EXPECT_LT(mhz - BAND_SPACING_MHZ / 2, c.peakHighMhz) << "sample " << peak;
  // Every sample far from the bin shows the floor.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (std::abs(radiotest::BandSampleMhz(i) - (c.peakLowMhz + c.peakHighMhz) / 2) > 1.0) {
      EXPECT_LT(levels[i], -60) << i;
    }
  }
}

TEST_P(SweepFileTest, TheChannelPeakIsAtTheStrongestBin) {
  const FileCase& c = GetParam();
  std::unique_ptr<SweepSource> source = ReadFile(c.file);
  ASSERT_TRUE(source);
  const std::optional<boardkit::BoardMessage> sweep = source->ChannelSweepMessage(c.channel);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->type, 5);
  ASSERT_EQ(sweep->payload.size(), 130u);
  EXPECT_EQ(sweep->payload[0], c.channel);
  const std::vector<double> levels = SweepLevels(*sweep);
  const std::size_t peak = radiotest::PeakIndex(levels);
  EXPECT_DOUBLE_EQ(levels[peak], c.peakDb);
  const double mhz = radiotest::ChannelSampleMhz(2407.0 + 5.0 * c.channel, peak);
  EXPECT_GT(mhz + CHANNEL_SPACING_MHZ / 2, c.peakLowMhz) << "sample " << peak;
  EXPECT_LT(mhz - CHANNEL_SPACING_MHZ / 2, c.peakHighMhz) << "sample " << peak;
}

INSTANTIATE_TEST_SUITE_P(Files, SweepFileTest, testing::ValuesIn(FILE_CASES), [](const auto& test) {
  std::string name = test.param.file;
  return name.substr(0, name.find('.'));
});

TEST(SweepSource, ASweepShortOfTheBandGivesOnlyTheChannelsItCovers) {
  std::unique_ptr<SweepSource> source = ReadFile("hackrf_half_band.csv");  // 2400 to 2450 MHz
  ASSERT_TRUE(source);
  EXPECT_EQ(source->Counts().sweeps, 1u);
  EXPECT_FALSE(source->BandSweepMessage());
  for (int channel = 1; channel <= 14; ++channel) {
    // Channel c spans its centre 2407 + 5c MHz +- 11 MHz.
    const bool covered = 2407.0 + 5.0 * channel + 11.0 <= 2450.0;
    EXPECT_EQ(source->ChannelSweepMessage(channel).has_value(), covered) << "channel " << channel;
  }
}

TEST(SweepSource, NoSweepNoMessages) {
  std::unique_ptr<SweepSource> source = ReadFile("../gps/bu353s4.log");  // lines, but no sweep lines
  ASSERT_TRUE(source);
  EXPECT_EQ(source->Counts().sweeps, 0u);
  EXPECT_GT(source->Counts().badLines, 0u);
  EXPECT_FALSE(source->BandSweepMessage());
  for (int channel = 0; channel <= 15; ++channel) EXPECT_FALSE(source->ChannelSweepMessage(channel));
}

TEST(SweepSource, AMissingFileIsOneLine) {
  const auto opened = SweepSource::OpenFile("/nonexistent/sweeps.csv");
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.Reason(), "/nonexistent/sweeps.csv: No such file or directory");
}

TEST(SweepSource, TheSummaryCountsWhatWasSkipped) {
  std::unique_ptr<SweepSource> source = ReadFile("hackrf_damaged.csv");
  ASSERT_TRUE(source);
  EXPECT_NE(source->Summary().find("44 lines, 2 skipped (malformed or cut short), 3 sweeps (2 of the whole band)"),
            std::string::npos)
      << source->Summary();
}

TEST(SweepSource, RunsAProgramAndReadsItsOutput) {
  auto started = SweepSource::RunCommand("cat " + SweepFile("hackrf_sweep.csv"));
  ASSERT_TRUE(started) << started.Reason();
  std::unique_ptr<SweepSource> source = *std::move(started);
  ReadToEnd(*source);
  EXPECT_EQ(source->Counts().sweeps, 2u);
  EXPECT_TRUE(source->BandSweepMessage());
  const std::string summary = source->Summary();
  EXPECT_NE(summary.find("cat exited with status 0"), std::string::npos) << summary;
  EXPECT_LT(source->ChildPid(), 0) << "cat ended with its output and was reaped";
}

TEST(SweepSource, TheCommandLineReachesNoShell) {
  kq3test::TempFolder scratch;
  const std::filesystem::path marker = scratch.Path() / "marker";
  // Under a shell the ; would run touch; here it is one more word, the name of a file cat cannot open.
  auto started = SweepSource::RunCommand("cat " + SweepFile("hackrf_sweep.csv") + " ';touch " + marker.string() +
                                         "' $(touch " + marker.string() + ")");
  ASSERT_TRUE(started) << started.Reason();
  std::unique_ptr<SweepSource> source = *std::move(started);
  ReadToEnd(*source);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(source->Counts().sweeps, 2u) << "cat printed the real file before failing on the others";
  EXPECT_NE(source->Summary().find("cat exited with status 1"), std::string::npos) << source->Summary();
}

TEST(SweepSource, AProgramThatCannotRunIsOneLine) {
  const auto missing = SweepSource::RunCommand("kq3-no-such-sweep-program -f 2400:2500");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Reason(), "cannot run kq3-no-such-sweep-program: No such file or directory");
  const auto unclosed = SweepSource::RunCommand("hackrf_sweep 'unclosed");
  EXPECT_FALSE(unclosed);
  EXPECT_EQ(unclosed.Reason(), "\"hackrf_sweep 'unclosed\" has an unclosed '");
}

TEST(SweepSource, EndsItsProgramWithIt) {
  auto started = SweepSource::RunCommand("sleep 600");
  ASSERT_TRUE(started) << started.Reason();
  std::unique_ptr<SweepSource> source = *std::move(started);
  const pid_t child = source->ChildPid();
  ASSERT_GT(child, 0);
  EXPECT_EQ(kill(child, 0), 0);
  source.reset();
  EXPECT_NE(kill(child, 0), 0) << "the program still runs (or was not reaped)";
}

// A file in the folder with the text; its path.
std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
  const std::filesystem::path path = folder / name;
  std::ofstream(path) << text;
  return path;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the process is gone: not there at all, or ended and only waiting to be reaped by
// whoever adopted it.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// Writes the descriptors above the standard three that it holds into the file it is given.
constexpr char kDescriptorProbe[] = R"(import os, sys
held = []
for fd in range(3, 4096):
    try:
        os.fstat(fd)
        held.append(str(fd))
    except OSError:
        pass
with open(sys.argv[1], "w") as out:
    out.write(" ".join(held))
)";

// The capture file, a socket, whatever a library opened without close-on-exec: the program gets
// none of it, only its three standard streams.
TEST(SweepSource, TheProgramGetsNothingOfTheRadiosButItsStreams) {
  kq3test::TempFolder scratch;
  const std::filesystem::path probe = WriteFile(scratch.Path(), "probe.py", kDescriptorProbe);
  const std::filesystem::path held = scratch.Path() / "held";
  const int leaky = ::open(SweepFile("hackrf_sweep.csv").c_str(), O_RDONLY);  // no close-on-exec
  ASSERT_GE(leaky, 0);
  auto started = SweepSource::RunCommand("python3 " + probe.string() + " " + held.string());
  ::close(leaky);
  ASSERT_TRUE(started) << started.Reason();
  std::unique_ptr<SweepSource> source = *std::move(started);
  ReadToEnd(*source);
  EXPECT_NE(source->Summary().find("python3 exited with status 0"), std::string::npos) << source->Summary();
  EXPECT_EQ(ReadText(held), "") << "descriptors of the radio's the program held";
}

// A sweep program that starts a helper which ignores SIGTERM: the helper is in the program's own
// process group, and goes with it when the source ends the program.
TEST(SweepSource, WhatTheProgramLeavesInItsGroupEndsWithIt) {
  kq3test::TempFolder scratch;
  const std::filesystem::path pidFile = scratch.Path() / "helper.pid";
  const std::filesystem::path program = WriteFile(scratch.Path(), "sweep.sh",
      "sh -c 'trap \"\" TERM; echo $$ > \"$1\"; exec sleep 600' helper \"$1\" &\n"
      "wait\n");
  auto started = SweepSource::RunCommand("sh " + program.string() + " " + pidFile.string());
  ASSERT_TRUE(started) << started.Reason();
  std::unique_ptr<SweepSource> source = *std::move(started);
  pid_t helper = 0;
  ASSERT_TRUE(kq3test::Eventually([&] {
    std::ifstream(pidFile) >> helper;
    return helper > 0;
  })) << "the helper never started";
  EXPECT_EQ(getpgid(helper), source->ChildPid()) << "the helper is not in the program's own group";
  EXPECT_NE(getpgid(source->ChildPid()), getpgid(0)) << "the program is in the radio's group";
  source.reset();
  const bool gone = kq3test::Eventually([&] { return Gone(helper); }, std::chrono::seconds(5));
  if (!gone) kill(helper, SIGKILL);
  EXPECT_TRUE(gone) << "the helper outlived its sweep program";
}

struct WordsCase {
  const char* text;
  std::vector<std::string> words;
};

const WordsCase WORDS_CASES[] = {
    {"hackrf_sweep -f 2400:2500 -w 500000", {"hackrf_sweep", "-f", "2400:2500", "-w", "500000"}},
    {"  rtl_power\t-f 2400M:2500M:100k  - ", {"rtl_power", "-f", "2400M:2500M:100k", "-"}},
    {"prog 'two words' \"and \\\"more\\\"\" a\\ b", {"prog", "two words", "and \"more\"", "a b"}},
    {"prog ''", {"prog", ""}},
    {"prog $HOME `id` ; rm -rf / | cat > x", {"prog", "$HOME", "`id`", ";", "rm", "-rf", "/", "|", "cat", ">", "x"}},
};

TEST(CommandWords, SplitsLikeAShellWithoutBeingOne) {
  for (const WordsCase& c : WORDS_CASES) {
    const sys::Result<std::vector<std::string>> words = SplitCommandWords(c.text);
    ASSERT_TRUE(words) << c.text << ": " << words.Reason();
    EXPECT_EQ(*words, c.words) << c.text;
  }
}

TEST(CommandWords, RefusesWhatItCannotSplit) {
  for (const char* text : {"", "   ", "prog 'open", "prog \"open", "prog \\"}) {
    const auto words = SplitCommandWords(text);
    EXPECT_FALSE(words) << text;
    EXPECT_FALSE(words.Reason().empty()) << text;
  }
}

}  // namespace
}  // namespace radio
