// The sweep line parser: both programs' layouts, and every way a line can be broken.
#include <gtest/gtest.h>

#include <cmath>

#include "radio/sources/line_splitter.h"
#include "radio/sources/sweep_line.h"

namespace radio {
namespace {

// Checks the way from raw bytes to a parsed sweep: LineSplitter rebuilds lines from pieces, and
// ParseSweepLine accepts a line whole or returns nothing. The table gives one parameterized test
// its cases, each with a verdict and a level count. The tests after it cover the stored fields,
// blank lines, and what the splitter holds back or drops.
struct LineCase {
  const char* name;
  const char* text;
  bool parses;
  // Compared only when the line parses, so the 0 in the refused rows is never checked.
  std::size_t levels;
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The span divided by the bin width gives the expected level count: 2400 to 2405 MHz in 1 MHz bins
// makes 5. One level more is accepted, as in the rtl_power row with 5 bins and 6 levels, but 5
// levels for 2 bins are refused, and so are 2 for 5. A final "-6" cut from a longer number still
// parses, since the count is right. The absurd span asks for 100000000000 bins and has one level.
const LineCase LINE_CASES[] = {
    {"hackrf_sweep", "2026-12-18, 23:40:01.120407, 2400000000, 2405000000, 1000000.00, 20, -70.1, -69.5, -68, -71.25, -60.5",
     true, 5},
    {"rtl_power with its extra level", "2026-12-18, 23:41:07, 2400000000, 2402500000, 500000.00, 48, -1, -2, -3, -4, -5, -6",
     true, 6},
    {"nan and inf levels are bins without a value",
     "2026-12-18, 23:41:07, 2400000000, 2402000000, 500000.00, 8, nan, -inf, -40, -41", true, 4},
    {"no spaces after the commas", "2026-12-18,23:41:07,2400000000,2401000000,500000.00,8,-40,-41", true, 2},
    {"cut in the levels", "2026-12-18, 23:40:01.120407, 2400000000, 2405000000, 1000000.00, 20, -70.1, -69.5", false, 0},
    {"cut in the header", "2026-12-18, 23:40:01.120407, 24000", false, 0},
    {"a last number cut short looks whole", "2026-12-18, 23:40:01.120407, 2400000000, 2401000000, 500000.00, 20, -70.1, -6", true, 2},
    {"levels beyond the span", "2026-12-18, 23:41:07, 2400000000, 2401000000, 500000.00, 8, -1, -2, -3, -4, -5", false, 0},
    {"no levels at all", "2026-12-18, 23:41:07, 2400000000, 2401000000, 500000.00, 8", false, 0},
    {"a level that is no number", "2026-12-18, 23:41:07, 2400000000, 2401000000, 500000.00, 8, -40, loud", false, 0},
    {"an empty level", "2026-12-18, 23:41:07, 2400000000, 2401000000, 500000.00, 8, -40, ", false, 0},
    {"frequencies the wrong way round", "2026-12-18, 23:41:07, 2401000000, 2400000000, 500000.00, 8, -40, -41", false, 0},
    {"a bin width of zero", "2026-12-18, 23:41:07, 2400000000, 2401000000, 0, 8, -40, -41", false, 0},
    {"a negative frequency", "2026-12-18, 23:41:07, -2400000000, 2401000000, 500000.00, 8, -40, -41", false, 0},
    {"a sample count that is no number", "2026-12-18, 23:41:07, 2400000000, 2401000000, 500000.00, x, -40, -41", false, 0},
    {"a date that is no date", "yesterday, 23:41:07, 2400000000, 2401000000, 500000.00, 8, -40, -41", false, 0},
    {"a program's message", "hackrf_sweep: Couldn't transfer any bytes for one second.", false, 0},
    {"the level count of an absurd span", "2026-12-18, 23:41:07, 0, 100000000000, 1, 8, -40", false, 0},
};

class SweepLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(SweepLineTest, ParsesWholeLinesOnly) {
  const LineCase& c = GetParam();
  const std::optional<SweepLine> line = ParseSweepLine(c.text);
  ASSERT_EQ(line.has_value(), c.parses) << c.text;
  if (line) {
    EXPECT_EQ(line->levelsDb.size(), c.levels);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, SweepLineTest, testing::ValuesIn(LINE_CASES), [](const auto& test) {
  std::string name;
  // Test names may hold only letters, digits and underscores, so "cut in the levels" becomes
  // "cut_in_the_levels". Case names must still differ after this replacement.
  for (const char* p = test.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(SweepLine, KeepsTheFieldsAndTheStampThatGroupsASweep) {
  const std::optional<SweepLine> line =
      ParseSweepLine("2026-12-18, 23:40:01.120407, 2400000000, 2401000000, 500000.00, 40, -70.25, nan");
  ASSERT_TRUE(line);
  // Date and time are joined by one space, without the comma that parts them in the line.
  EXPECT_EQ(line->stamp, "2026-12-18 23:40:01.120407");
  EXPECT_DOUBLE_EQ(line->lowHz, 2400e6);
  EXPECT_DOUBLE_EQ(line->highHz, 2401e6);
  EXPECT_DOUBLE_EQ(line->binWidthHz, 500e3);
  EXPECT_FLOAT_EQ(line->levelsDb[0], -70.25f);
  // A bin without a value keeps its place as NaN, so later levels stay at their own frequencies.
  // NaN is unequal even to itself, hence isnan.
  EXPECT_TRUE(std::isnan(line->levelsDb[1]));
}

TEST(SweepLine, BlankLinesAreNeitherSweepLinesNorBroken) {
  EXPECT_TRUE(IsBlankLine(""));
  EXPECT_TRUE(IsBlankLine(" \r"));
  // A lone comma is not blank and doesn't parse either, which lets a caller tell a broken line
  // from an empty one.
  EXPECT_FALSE(IsBlankLine(","));
  EXPECT_FALSE(ParseSweepLine(","));
}

TEST(LineSplitter, JoinsPiecesAndDropsCarriageReturns) {
  LineSplitter splitter(100);
  std::vector<std::string> lines;
  // "tw" waits inside the splitter until the next piece completes it as "two". "thr" has no line
  // end, so it comes out only at Finish. Finished lines are appended to the vector, which keeps
  // the earlier ones.
  splitter.Feed("one\r\ntw", lines);
  splitter.Feed("o\nthr", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  splitter.Finish(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "thr"}));
}

TEST(LineSplitter, DropsAnOverlongLineUpToItsEndAndCountsIt) {
  LineSplitter splitter(8);
  std::vector<std::string> lines;
  // The 7 bytes held here fit the limit of 8; the next piece brings the line to 16.
  splitter.Feed("short\n0123456", lines);
  splitter.Feed("789abcdef", lines);  // over the limit now: the rest of this line goes too
  splitter.Feed("ghij\nnext\n", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"short", "next"}));
  // One overlong line counts once, though it arrived in three pieces.
  EXPECT_EQ(splitter.OverlongLines(), 1u);
}

}  // namespace
}  // namespace radio
