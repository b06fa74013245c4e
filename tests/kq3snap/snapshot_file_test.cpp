// Reading snapshot files: both stamps, both line ends, and a clear line number for a broken one.
#include "kq3snap/snapshot_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "snapshot_text.h"

namespace {

using kq3snap::ParseSnapshot;
using snaptest::SnapshotLines;
using snaptest::SnapshotText;

// Counts line feeds, so CR LF files count the same, and a last line without an end would not
// count.
size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(SnapshotFile, ClockStampedFileOf835Lines) {
  const std::string text = SnapshotText({});
  // One heading, three traces of 3 flags and 273 samples each, 2 marker lines, the GPS flag and 3
  // stamp lines: 1 + 3 * 276 + 2 + 1 + 3 = 835.
  ASSERT_EQ(LineCount(text), 835u);
  const auto load = ParseSnapshot(text);
  ASSERT_TRUE(load) << load.Reason();
  const kq3snap::Snapshot& s = *load;
  EXPECT_TRUE(s.traces[0].live);
  EXPECT_FALSE(s.traces[1].live);
  EXPECT_TRUE(s.traces[1].peakHold);
  EXPECT_FALSE(s.traces[2].visible);
  EXPECT_EQ(s.traces[0].dbm[50], -40);
  // Index 272 is the last of the 273 samples, so a reader that slips by one line shows here.
  EXPECT_EQ(s.traces[1].dbm[272], -80);
  EXPECT_EQ(s.markerIndex, 50);
  EXPECT_EQ(s.markerLevel, -40);
  ASSERT_TRUE(s.clock);
  EXPECT_FALSE(s.gps);
  EXPECT_EQ(s.clock->date, "7/4/2004");
  EXPECT_EQ(s.clock->time, "09:05:03");
  EXPECT_EQ(s.clock->markerNumber, 12);
}

TEST(SnapshotFile, GpsStampedFileOf837LinesWithCarriageReturns) {
  SnapshotLines lines;
  lines.gps = true;
  lines.lineEnd = "\r\n";
  const std::string text = SnapshotText(lines);
  // Two lines more than the clock stamp: the stamp after the GPS flag has 5 lines instead of 3.
  ASSERT_EQ(LineCount(text), 837u);
  const auto load = ParseSnapshot(text);
  ASSERT_TRUE(load) << load.Reason();
  ASSERT_TRUE(load->gps);
  EXPECT_EQ(load->gps->statusCode, 7);
  EXPECT_EQ(load->gps->latitude, "40.5000 N");
  // The texts are compared whole, so a carriage return left at the end of a field fails the test.
  EXPECT_EQ(load->gps->longitude, "74.0000 W");
}

// One way to spoil the good file, either by replacing a line or by cutting the file short, and the
// start of the message expected for it.
struct BrokenCase {
  const char* name;
  size_t line;  // 1-based line to replace, 0 to cut the file after `cutAfter` lines
  std::string replacement;
  size_t cutAfter;
  std::string error;
};

TEST(SnapshotFile, BrokenFilesNameTheirLine) {
  const std::vector<BrokenCase> cases = {
      {"not a snapshot", 1, "UTILIZE", 0, "line 1: not a spectrum snapshot"},
      {"sample not a number", 10, "-4x", 0, "line 10 (trace sample): \"-4x\" is not a whole number"},
      {"flag not 0 or 1", 2, "2", 0, "line 2 (trace live): must be 0 or 1"},
      {"cut in the third trace", 0, "", 600, "line 601 (trace sample): the file ends here"},
      {"cut before the stamp", 0, "", 831, "line 832 (GPS present): the file ends here"},
  };
  for (const BrokenCase& c : cases) {
    std::istringstream in(SnapshotText({}));
    std::string text;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      if (c.cutAfter != 0 && n > c.cutAfter) break;
      text += (n == c.line ? c.replacement : line) + "\n";
    }
    const auto load = ParseSnapshot(text);
    EXPECT_FALSE(load) << c.name;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // reason begins with the expected text; more may follow it.
    EXPECT_EQ(load.Reason().rfind(c.error, 0), 0u) << c.name << ": " << load.Reason();
  }
}

}  // namespace

namespace {

// A snapshot the analyzer itself wrote (headless, its built-in board, GPS on, trace 2 frozen with
// peak hold), kept as it came.
TEST(SnapshotFile, OneTheAnalyzerWrote) {
  const auto load = kq3snap::LoadSnapshot(KQ3_SOURCE_TESTS_DIR "/kq3snap/data/analyzer_gps_KQ000001.kqs");
  ASSERT_TRUE(load) << load.Reason();
  const kq3snap::Snapshot& s = *load;
  EXPECT_TRUE(s.traces[0].live && s.traces[0].visible);
  EXPECT_TRUE(s.traces[1].visible && s.traces[1].peakHold);
  EXPECT_EQ(s.markerIndex, 103);
  EXPECT_EQ(s.markerLevel, -40);
  ASSERT_TRUE(s.gps);
  EXPECT_EQ(s.gps->statusCode, 7);
  EXPECT_EQ(s.gps->latitude, "52.3740 N");
  EXPECT_EQ(s.gps->longitude, "4.8897 E");
  // Checks only that each level lies from -100 to -30 dBm.
  for (int v : s.traces[0].dbm) {
    EXPECT_GE(v, -100);
    EXPECT_LE(v, -30);
  }
}

}  // namespace
