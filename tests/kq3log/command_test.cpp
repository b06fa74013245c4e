// The kq3log program as a user runs it: what each command writes, how it treats a damaged or
// unreadable log, and its command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "session_log.h"
#include "support/analyzer_process.h"
#include "test_frames.h"

namespace {

namespace fs = std::filesystem;
using kq3test::ProgramPath;
using kq3test::RunProgram;
using kq3test::RunResult;
using nlohmann::json;

constexpr uint8_t FIRMWARE = 1;
constexpr uint8_t CHANNEL_REPORT = 4;
constexpr uint8_t CAPTURE = 6;
constexpr uint8_t GPS = 7;
constexpr uint8_t BAND_SWEEP = 14;
const logtest::Mac CORP = {0x02, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4};

// A newline at the end of the text adds no empty line, so the size is the number of lines printed.
// Blank lines in between do count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that cannot be opened reads as empty text, which then shows up as a wrong number of rows.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult Kq3log(const std::vector<std::string>& args) { return RunProgram(ProgramPath("kq3log"), args); }

class Kq3logProgram : public testing::Test {
 protected:
  // A short session: the board's identity, a channel, a beacon, a GPS report and a band sweep.
  void WriteSession() {
    // The log writer is local, so it is gone before a test runs the program on the file.
    logtest::SessionLog session(log_);
    const int64_t t = logtest::SESSION_START;
    session.Message(FIRMWARE, {'3', '.', '6', '1', 0}, t);
    session.Message(CHANNEL_REPORT, {6}, t);
    // The marker 300 does not fit in one byte. The dump test expects 44 for it, which is 300 -
    // 256.
    session.Message(CAPTURE, logtest::CapturePayload(-45, true, logtest::BeaconFrame(CORP, "CORP", 6, true, 0x6E)), t + 1,
                    300);
    session.Message(GPS, logtest::GpsPayload(40.5, -74.0, 12.0, 7, t + 1), t + 1);
    session.Message(BAND_SWEEP, logtest::BandSweepPayload(-95.0, 100, -40.5), t + 2);
  }

  // Must stay in front of log_, whose initializer uses the folder's path; members are initialized
  // in the order they are declared.
  kq3test::TempFolder folder_;
  fs::path log_ = folder_.Path() / "LOG.KQ3";
};

TEST_F(Kq3logProgram, DumpGivesOneLineOfMeaningPerRecord) {
  WriteSession();
  const RunResult r = Kq3log({"dump", log_.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 10u);  // five messages, each after its time stamp
  // The 6 is the record's byte offset: the first record follows the six bytes of the file header.
  // Even lines are time stamps, and each odd line is the message that belongs to the stamp before
  // it.
  EXPECT_NE(lines[0].find("         6  2026-06-15 09:30:00  time-stamp"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("firmware"), std::string::npos);
  EXPECT_NE(lines[1].find("\"3.61\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find("channel 6  2437 MHz"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("marker 44"), std::string::npos) << lines[4];
  for (const char* part : {"capture", " -45 dBm", "11 Mb/s", "beacon", "02A0B1C2D3E4 > FFFFFFFFFFFF", "\"CORP\"",
                           "ds 6", "WEP"}) {
    EXPECT_NE(lines[5].find(part), std::string::npos) << part << " in " << lines[5];
  }
  // The sign of a coordinate becomes a letter: the longitude -74.0 written by the session is
  // printed as 74.000000 W.
  EXPECT_NE(lines[7].find("3D fix  40.500000 N  74.000000 W  12.0 m  2026-06-15 09:30:01 UTC"), std::string::npos)
      << lines[7];
  // The peak was put at sample 100. With 273 samples from 2401.000 to 2494.656 MHz the spacing is
  // 93.656 / 272, about 0.3443 MHz, so sample 100 lies at about 2435.43 MHz.
  EXPECT_NE(lines[9].find("peak -40.5 dBm at 2435.4 MHz"), std::string::npos) << lines[9];
  EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(Kq3logProgram, DumpJsonIsOneObjectPerLine) {
  WriteSession();
  const RunResult r = Kq3log({"dump", "--json", log_.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 10u);
  std::vector<json> records;
  for (const std::string& line : lines) records.push_back(json::parse(line));
  EXPECT_EQ(records[0]["name"], "time-stamp");
  EXPECT_EQ(records[0]["time"], "2026-06-15T09:30:00Z");
  EXPECT_EQ(records[0]["offset"], 6);
  const json& beacon = records[5];
  EXPECT_EQ(beacon["type"], CAPTURE);
  EXPECT_EQ(beacon["rssiDbm"], -45);
  EXPECT_EQ(beacon["rateMbps"], 11.0);
  EXPECT_EQ(beacon["transmitter"], "02A0B1C2D3E4");
  EXPECT_EQ(beacon["ssid"], "CORP");
  EXPECT_EQ(beacon["dsChannel"], 6);
  EXPECT_EQ(beacon["privacy"], true);
  // Exact comparison works here because 40.5 and -40.5 have exact binary forms. A value such as
  // 40.1 would need a tolerance.
  EXPECT_EQ(records[7]["latitude"], 40.5);
  EXPECT_EQ(records[9]["peakDbm"], -40.5);
}

TEST_F(Kq3logProgram, TruncatedLogIsReadUpToTheDamageAndSaysWhere) {
  WriteSession();
  const uint64_t size = fs::file_size(log_);
  fs::resize_file(log_, size - 100);  // into the band sweep's 550 bytes
  // The sweep is the last record, so it starts 550 bytes (3 of header, 547 of payload) before the
  // original end. The size must be the one taken before the cut, since the error names where the
  // damaged record begins, not where the file stops.
  const uint64_t sweepOffset = size - (3 + 547);
  const RunResult dump = Kq3log({"dump", log_.string()});
  EXPECT_EQ(dump.exitCode, 0);
  // Five time stamps and four messages remain: the stamp in front of the damaged sweep is whole
  // and is still printed.
  EXPECT_EQ(Lines(dump.out).size(), 9u);
  EXPECT_NE(dump.err.find("damaged at byte " + std::to_string(sweepOffset) + ": band-sweep record claims 547 bytes"),
            std::string::npos)
      << dump.err;

  const fs::path pcap = folder_.Path() / "out.pcap";
  // An export keeps what came before the damage as well: it exits with 0, warns, and leaves its
  // output file in place.
  const RunResult export_ = Kq3log({"pcap", log_.string(), pcap.string()});
  EXPECT_EQ(export_.exitCode, 0);
  EXPECT_NE(export_.err.find("damaged at byte"), std::string::npos);
  EXPECT_TRUE(fs::exists(pcap));
}

// Damage at byte 0 leaves nothing to export, so unlike a log cut short later on it ends with exit
// code 1.
TEST_F(Kq3logProgram, NothingReadableFailsAndLeavesNoOutput) {
  logtest::WriteBytes(log_, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  for (const char* command : {"pcap", "wigle", "kml", "spectrum"}) {
    const fs::path out = folder_.Path() / (std::string("out.") + command);
    const RunResult r = Kq3log({command, log_.string(), out.string()});
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_NE(r.err.find("damaged at byte 0: not a capture log"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << command;
  }
  // Counting the folder's entries also catches a temporary file under some other name. The one
  // entry allowed is the log.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1)
      << "an unfinished output file was left behind";
  const RunResult missing = Kq3log({"dump", (folder_.Path() / "none.KQ3").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.KQ3: No such file or directory"), std::string::npos) << missing.err;
}

// Renaming an export over a device node would take the device away from whoever uses it (run as
// root, `kq3log pcap LOG /dev/null` once left a regular file there). The node is the test's own,
// made in its scratch folder.
TEST_F(Kq3logProgram, AnExportNeverReplacesWhatIsNotARegularFile) {
  WriteSession();
  const fs::path device = folder_.Path() / "device";
  // Character device 1, 3 is the null device on Linux. Making a node takes privileges, so without
  // them the test fails here rather than being skipped.
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "mknod needs root: " << std::strerror(errno);
  const fs::path fifo = folder_.Path() / "fifo";
  // Opening a FIFO for writing blocks while nobody reads it. An export that opened its target
  // before checking the file type would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& target : {device, fifo}) {
    for (const char* command : {"pcap", "wigle", "kml", "spectrum"}) {
      const RunResult r = Kq3log({command, log_.string(), target.string()});
      EXPECT_EQ(r.exitCode, 1) << command << " " << target;
      EXPECT_NE(r.err.find("not a regular file, will not replace it"), std::string::npos) << r.err;
    }
  }
  struct stat s {};
  ASSERT_EQ(::stat(device.c_str(), &s), 0);
  EXPECT_TRUE(S_ISCHR(s.st_mode)) << "the device node was replaced";
  ASSERT_EQ(::stat(fifo.c_str(), &s), 0);
  EXPECT_TRUE(S_ISFIFO(s.st_mode)) << "the FIFO was replaced";
  // Nothing was left beside them either.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 3);
}

// A log with a file header and no records is valid: the export succeeds and writes a pcap file
// without packets.
TEST_F(Kq3logProgram, EmptyLogIsNotAnError) {
  logtest::WriteBytes(log_, {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33});
  const fs::path pcap = folder_.Path() / "out.pcap";
  const RunResult r = Kq3log({"pcap", log_.string(), pcap.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(pcap), 24u);  // the pcap file header alone
}

TEST_F(Kq3logProgram, SpectrumIsOneRowPerSweepAndOneColumnPerSample) {
  {
    // The inner block closes the session before the program reads the log.
    logtest::SessionLog session(log_);
    for (int i = 0; i < 3; ++i) {
      // Each sweep differs in floor, peak position and marker, so a mixed-up row or column shows.
      // Sweep 1 has a floor of -91, its peak of -50.25 at sample 10, and marker 1.
      session.Message(BAND_SWEEP, logtest::BandSweepPayload(-90.0 - i, 10 * static_cast<size_t>(i), -50.25),
                      logtest::SESSION_START + i, static_cast<int16_t>(i));
    }
    // Three bytes cannot hold 273 samples. The sweep gets no row, but it is counted in the message
    // on stderr.
    session.Message(BAND_SWEEP, {1, 2, 3}, logtest::SESSION_START + 9);  // a sweep cut short
  }
  const fs::path csv = folder_.Path() / "spectrum.csv";
  const RunResult r = Kq3log({"spectrum", log_.string(), csv.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("1 band sweeps with fewer than 273 samples left out"), std::string::npos) << r.err;
  const auto rows = Lines(ReadText(csv));
  // The heading and the three whole sweeps.
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::vector<std::string>> cells;
  for (const std::string& row : rows) {
    std::vector<std::string> c;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, ',');) c.push_back(cell);
    // Time and marker come first, then the samples. An empty cell after a final comma would not be
    // counted by getline, so 275 cells also mean that the last sample is filled in.
    EXPECT_EQ(c.size(), 2u + 273u) << row.substr(0, 40);
    cells.push_back(c);
  }
  EXPECT_EQ(cells[0][0], "time");
  EXPECT_EQ(cells[0][2], "2401.000");
  // Sample n is in column 2 + n, so the last one, 272, is in column 274.
  EXPECT_EQ(cells[0][274], "2494.656");
  EXPECT_EQ(cells[2][0], "2026-06-15 09:30:01");
  EXPECT_EQ(cells[2][1], "1");
  // Row 0 is the heading, so row 2 is sweep 1. Its peak is in sample 10, and the next sample is
  // back at the floor.
  EXPECT_EQ(cells[2][2 + 10], "-50.25");
  EXPECT_EQ(cells[2][2 + 11], "-91.00");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

TEST(Kq3logCommandLine, MistakesExitTwoWithOneLine) {
  const std::vector<UsageCase> cases = {
      {"nothing", {}},
      {"unknown command", {"convert", "LOG.KQ3"}},
      {"no output file", {"pcap", "LOG.KQ3"}},
      {"dump with two files", {"dump", "LOG.KQ3", "x"}},
      {"unknown option", {"wigle", "--fast", "LOG.KQ3", "x.csv"}},
      {"json outside dump", {"kml", "--json", "LOG.KQ3", "x.kml"}},
  };
  for (const UsageCase& c : cases) {
    const RunResult r = Kq3log(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.name;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(r.err.rfind("kq3log: ", 0), 0u) << c.name << ": " << r.err;
    // The first newline must be the last character, so there is exactly one line. Empty output
    // would satisfy this comparison, but it fails the prefix check before it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
  }
  kq3test::TempFolder folder;
  const fs::path log = folder.Path() / "LOG.KQ3";
  logtest::WriteBytes(log, {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33});
  // The extra "." spells the same file differently, so comparing the two path texts would not
  // notice that the output is the log.
  const RunResult overwrite = Kq3log({"pcap", log.string(), (folder.Path() / "." / "LOG.KQ3").string()});
  EXPECT_EQ(overwrite.exitCode, 2);
  EXPECT_NE(overwrite.err.find("the output would replace the log itself"), std::string::npos) << overwrite.err;
  // All six bytes are still there: the refusal came before the log was truncated or replaced.
  EXPECT_EQ(logtest::ReadBytes(log).size(), 6u);
  // Help that was asked for is no mistake: it goes to stdout with exit code 0.
  const RunResult help = Kq3log({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("kq3log spectrum LOG.KQ3 OUT.csv"), std::string::npos);
}

}  // namespace
