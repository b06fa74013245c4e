// kq3snap as a user runs it: a PNG plot or a CSV table from a snapshot file, and one clear line
// for a file it cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kq3snap/plot_layout.h"
#include "platform/png/png_file.h"
#include "snapshot_text.h"
#include "support/analyzer_process.h"

namespace {

namespace fs = std::filesystem;
using kq3test::ProgramPath;
using kq3test::RunProgram;

// Gives each test its own scratch folder with a good snapshot in it. folder_ must stay declared
// before snapshot_, because members are initialised in that order and the path is made from the
// folder. The temporary stream closes the file at the end of its statement, so the text is on disk
// before a test starts the program.
class Kq3snapProgram : public testing::Test {
 protected:
  Kq3snapProgram() { std::ofstream(snapshot_) << snaptest::SnapshotText({}); }
  kq3test::TempFolder folder_;
  fs::path snapshot_ = folder_.Path() / "KQ000001.kqs";
};

TEST_F(Kq3snapProgram, WritesThePlotAsPng) {
  const fs::path png = folder_.Path() / "plot.png";
  const auto r = RunProgram(ProgramPath("kq3snap"), {snapshot_.string(), png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  png::RgbImage image;
  // ReadPng answers with an empty string on success, so a failed check prints its message.
  ASSERT_EQ(png::ReadPng(png.string(), image), "");
  EXPECT_EQ(image.width, kq3snap::PLOT_WIDTH);
  EXPECT_EQ(image.height, kq3snap::PLOT_HEIGHT);
}

TEST_F(Kq3snapProgram, WritesTheTracesAsCsv) {
  const fs::path csv = folder_.Path() / "plot.csv";
  const auto r = RunProgram(ProgramPath("kq3snap"), {"--csv", snapshot_.string(), csv.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  // A heading and one row for each of the 273 samples, so sample n stands in rows[n + 1].
  ASSERT_EQ(rows.size(), 274u);
  EXPECT_EQ(rows[0], "sample,frequency_mhz,trace1_dbm,trace2_dbm,trace3_dbm,marker");
  EXPECT_EQ(rows[1], "0,2401.000,-90,-80,-70,0");
  // The marker column is 1 here because the default marker index is 50, and -40 is trace 1's peak
  // at that sample.
  EXPECT_EQ(rows[51], "50,2418.216,-40,-80,-70,1");
  EXPECT_EQ(rows[273].rfind("272,2494.656,", 0), 0u);
}

TEST_F(Kq3snapProgram, UnusableInputGivesOneLine) {
  std::ofstream(folder_.Path() / "bad.kqs") << "SPECTRUM\n1\n";
  const fs::path out = folder_.Path() / "bad.png";
  const auto r = RunProgram(ProgramPath("kq3snap"), {(folder_.Path() / "bad.kqs").string(), out.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.kqs: line 3 (trace visible): the file ends here"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(out));
  // Exit code 2 is for a wrong command line, here a lacking output path, and 1 for a file that
  // cannot be used. The snapshot itself is good in both calls.
  EXPECT_EQ(RunProgram(ProgramPath("kq3snap"), {snapshot_.string()}).exitCode, 2);
  EXPECT_EQ(RunProgram(ProgramPath("kq3snap"), {"--svg", snapshot_.string(), "x"}).exitCode, 2);
}

}  // namespace
