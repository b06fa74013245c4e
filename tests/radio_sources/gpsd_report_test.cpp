// gpsd's reports through libgps's parser into the board's GPS record, without a daemon: gpsd's
// own expected output for three real receivers, and the lines that must give nothing.
#include <gtest/gtest.h>

#include "radio/sources/gpsd_report.h"
#include "radio_sources/gpsd_fixture.h"

namespace radio {
namespace {

using radiotest::ChkFixes;
using radiotest::GpsLog;

// The hemispheres hold for the whole log. The record count also guards against a missing file, for
// which ChkFixes returns an empty list and the loop would check nothing.
struct ChkCase {
  const char* chk;
  char northSouth;
  char eastWest;
  std::size_t records;  // reports with a fix, a time and a position
};

void PrintTo(const ChkCase& c, std::ostream* os) { *os << c.chk; }

const ChkCase CHK_CASES[] = {
    {"bu353s4.log.chk", 'S', 'E', 25},       // NMEA from a USB puck, south and east
    {"bu303-moving.log.chk", 'N', 'E', 12},  // SiRF binary, walking
    {"oncore-m12.log.chk", 'N', 'E', 9},     // Motorola binary, position hold
};

class GpsdReportTest : public testing::TestWithParam<ChkCase> {};

// Each TPV line goes through the reader, is built into a board record and decoded again by the
// analyzer's code, then compared with the values parsed straight from the same line.
TEST_P(GpsdReportTest, EveryFixOfTheChkBecomesARecordTheAnalyzerShowsAlike) {
  const ChkCase& c = GetParam();
  GpsdReportReader reader;
  std::size_t records = 0;
  for (const radiotest::ExpectedFix& f : ChkFixes(GpsLog(c.chk))) {
    const std::optional<boardkit::GpsFix> fix = reader.Read(f.line);
    // ExpectedFix keeps its latitude at NAN when the report has none, so isfinite tells whether a
    // position was there. Reports without a fix are checked too: the reader must return nothing
    // for them.
    const bool wanted = f.mode >= 2 && !f.timeOfDay.empty() && std::isfinite(f.latitude);
    ASSERT_EQ(fix.has_value(), wanted) << f.line;
    if (!fix) continue;
    ++records;
    const radiotest::ShownFix shown = radiotest::Show(boardkit::BuildGpsRecordMessage(*fix));
    ASSERT_TRUE(shown.decoded);
    EXPECT_EQ(shown.statusCode, f.mode == 3 ? 7 : 6) << f.line;
    EXPECT_EQ(shown.timeOfDay, f.timeOfDay);
    // Half a unit of the fourth decimal, the last one the GPS line shows.
    EXPECT_NEAR(shown.latitudeDeg, f.latitude, 0.00005);
    EXPECT_NEAR(shown.longitudeDeg, f.longitude, 0.00005);
    EXPECT_EQ(shown.latitude, radiotest::Hemisphere(f.latitude, 'N', 'S'));
    EXPECT_EQ(shown.longitude, radiotest::Hemisphere(f.longitude, 'E', 'W'));
    // The letter from the case table is a check independent of Hemisphere, which derives its
    // letter from the sign of the reported value.
    EXPECT_EQ(shown.latitude.back(), c.northSouth);
    EXPECT_EQ(shown.longitude.back(), c.eastWest);
  }
  EXPECT_EQ(records, c.records);
}

// Cuts the name at its first dot and replaces what GoogleTest does not allow:
// "bu303-moving.log.chk" becomes bu303_moving. The parts before the dot must therefore differ
// between cases.
INSTANTIATE_TEST_SUITE_P(Chk, GpsdReportTest, testing::ValuesIn(CHK_CASES), [](const auto& test) {
  std::string name = test.param.chk;
  name = name.substr(0, name.find('.'));
  for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(GpsdReport, TheFixModeGivesTheStatusCode) {
  GpsdReportReader reader;
  // Both coordinates are negative to reach S and W, and the fraction .250 has to arrive as
  // 250000000 nanoseconds.
  const char* twoD = R"({"class":"TPV","mode":2,"time":"2026-01-21T07:33:30.250Z","lat":-12.5,"lon":-45.25})";
  const std::optional<boardkit::GpsFix> fix = reader.Read(twoD);
  ASSERT_TRUE(fix);
  EXPECT_EQ(fix->fixCode, boardkit::GpsFixCode::Fix2d);
  EXPECT_EQ(fix->year, 2026);
  EXPECT_EQ(fix->month, 1);
  EXPECT_EQ(fix->day, 21);
  EXPECT_EQ(fix->hour, 7);
  EXPECT_EQ(fix->minute, 33);
  EXPECT_EQ(fix->second, 30);
  EXPECT_EQ(fix->nanoseconds, 250000000u);
  const radiotest::ShownFix shown = radiotest::Show(boardkit::BuildGpsRecordMessage(*fix));
  EXPECT_EQ(shown.statusCode, 6);
  EXPECT_EQ(shown.latitude, "12.5000 S");
  EXPECT_EQ(shown.longitude, "45.2500 W");
}

TEST(GpsdReport, LinesWithoutAFixGiveNothing) {
  const char* lines[] = {
      R"({"class":"TPV","mode":1,"time":"2026-01-21T07:33:30.000Z"})",                          // no fix
      R"({"class":"TPV","mode":0})",                                                              // mode not seen
      R"({"class":"TPV","mode":3,"lat":52.9,"lon":6.8})",                                         // no time
      R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:30.000Z"})",                            // no position
      R"({"class":"SKY","satellites":[]})",
      R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})",
      R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:30.000Z","lat":95.0,"lon":6.8})",       // off the earth
      R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:30.000Z","lat":"north","lon":6.8})",
      R"({"class":"TPV","mode":3,"time":"2026-01-21T07:33:30.000Z","lat":52.9,"lon":6.8)",        // cut short
      "", "garbage", "{", "{}", "[1,2,3]", R"({"class":"TPV")",
  };
  // One reader takes all the lines, so anything carried over would show: the third line has a
  // position but no time, the fourth a time but no position, and together they would make a fix.
  GpsdReportReader reader;
  for (const char* line : lines) EXPECT_FALSE(reader.Read(line)) << line;
  EXPECT_EQ(reader.Fixes(), 0u);
  // Reports of mode 0, and those of mode 3 that lack a time or a position, give no fix either but
  // are not counted here.
  EXPECT_EQ(reader.NoFixReports(), 1u) << "the TPV of mode 1, which says there is no fix";
}

// There is no timer in this test, so a reader that fails to return shows up as a hang, not as a
// failed expectation. The last entry nests a TPV with mode, time and position inside a SKY report,
// and even that must not become a fix.
TEST(GpsdReport, ReportsThatNeverEndInGpsUnpackReturnAtOnce) {
  // libgps's own gps_unpack loops for ever on these; the reader must come back, with nothing.
  const char* lines[] = {
      R"({"class":"TPV","mode":3,"x":[{"class":"SKY"}]})",
      R"({"class":"WATCH","devices":[{"class":"TPV"}]})",
      R"({"class":"DEVICES","devices":[{"class":"TPV","mode":3}]})",
      R"({"class":"SKY","satellites":[{"PRN":14,"az":60.0,"el":41.0,"ss":46.0,"used":true},{"class":"TPV","mode":3,)"
      R"("time":"2005-06-09T14:34:44.280Z","lat":46.498287177,"lon":7.567411672}])",
  };
  GpsdReportReader reader;
  for (const char* line : lines) EXPECT_FALSE(reader.Read(line)) << line;
}

}  // namespace
}  // namespace radio
