/*
 * Feeds byte records to GpsState::Decode and checks the decoded fields and the text that the
 * formatters make of them. The tests build a zeroed record, overwrite the bytes under test and
 * decode it; the last one reads recorded reports from a file instead. A GpsState keeps its values
 * between calls, so a test that needs a clean start makes its own.
 */
#include "gps/gps_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gps/gps_format.h"

namespace {

using gps::GPS_RECORD_SIZE;
using gps::GpsState;

// Writes the value most significant byte first. The cast to unsigned keeps the bit pattern of a
// negative number: -266400000 is stored as F0 1F 0F 00.
void PutI32Be(std::vector<uint8_t>& r, size_t offset, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) r[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (24 - 8 * i));
}

// One byte longer than Decode needs, so the tests using it also show that a longer payload is
// accepted.
std::vector<uint8_t> Record() { return std::vector<uint8_t>(GPS_RECORD_SIZE + 1, 0); }

TEST(GpsState, StartsAbsentWithAZeroRecord) {
  GpsState gps;
  EXPECT_FALSE(gps.present);
  EXPECT_EQ(gps.statusCode, 0);
  // Left uninitialized on purpose: the zeros checked below can only come from CopyRecord, which
  // must fill the whole array.
  uint8_t record[GPS_RECORD_SIZE];
  gps.CopyRecord(record);
  for (uint8_t b : record) EXPECT_EQ(b, 0);
}

struct PositionCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  int32_t latitudeMas;
  int32_t longitudeMas;
  std::string latitude;
  std::string longitude;
};

class Position : public testing::TestWithParam<PositionCase> {};

TEST_P(Position, ShowsDegreesWithTheirHemisphere) {
  std::vector<uint8_t> r = Record();
  PutI32Be(r, gps::GPS_LATITUDE, GetParam().latitudeMas);
  PutI32Be(r, gps::GPS_LONGITUDE, GetParam().longitudeMas);
  PutI32Be(r, 15, 999999999);  // the first position set is not the one shown
  GpsState gps;
  ASSERT_TRUE(gps.Decode(r.data(), r.size()));
  EXPECT_EQ(gps::FormatGpsLatitude(gps), GetParam().latitude);
  EXPECT_EQ(gps::FormatGpsLongitude(gps), GetParam().longitude);
}

// A degree is 3,600,000 units: 145800000 / 3600000 = 40.5. Only values above zero read N or E, so
// zero falls to S and W. The extremes are not clamped to a valid position, and INT32_MIN has no
// positive int32_t counterpart, so its magnitude needs a wider type.
INSTANTIATE_TEST_SUITE_P(
    Positions, Position,
    testing::Values(PositionCase{"new_york", 145800000, -266400000, "40.5000 N", "74.0000 W"},
                    PositionCase{"zero_is_south_and_west", 0, 0, "0.0000 S", "0.0000 W"},
                    PositionCase{"south_east", -122400000, 544320000, "34.0000 S", "151.2000 E"},
                    PositionCase{"extremes", INT32_MIN, INT32_MAX, "596.5232 S", "596.5232 E"}),
    [](const testing::TestParamInfo<PositionCase>& row) { return row.param.name; });

struct StatusCase {
  uint8_t byte;
  uint8_t code;
};

class Status : public testing::TestWithParam<StatusCase> {};

TEST_P(Status, IsTheTopThreeBitsOfByte129) {
  std::vector<uint8_t> r = Record();
  r[gps::GPS_STATUS] = GetParam().byte;
  GpsState gps;
  gps.Decode(r.data(), r.size());
  EXPECT_EQ(gps.statusCode, GetParam().code);
}

// 0xC3 is 110 00011, so the code is 6; 0x1F sets only the low five bits, which must not leak into
// it.
INSTANTIATE_TEST_SUITE_P(Codes, Status,
                         testing::Values(StatusCase{0xE0, 7}, StatusCase{0xC3, 6}, StatusCase{0x20, 1},
                                         StatusCase{0x84, 4}, StatusCase{0x1F, 0}));

TEST(GpsState, DateAndTimeReadAsTheStatusLineShowsThem) {
  std::vector<uint8_t> r = Record();
  // Month, day, year in two bytes with the high one first (0x07D4 = 2004), hour, minute, second,
  // lying consecutively from GPS_MONTH.
  const uint8_t dateTime[] = {7, 4, 0x07, 0xD4, 9, 5, 3};
  std::copy(std::begin(dateTime), std::end(dateTime), r.begin() + gps::GPS_MONTH);
  GpsState gps;
  gps.Decode(r.data(), r.size());
  EXPECT_EQ(gps::FormatGpsDate(gps), "07/04/2004");
  EXPECT_EQ(gps::FormatGpsTime(gps), "09:05:03");
}

TEST(GpsState, ShortPayloadIsNotDecoded) {
  std::vector<uint8_t> r = Record();
  // Would read as status 7 if Decode took over anything before checking the length.
  r[gps::GPS_STATUS] = 0xE0;
  GpsState gps;
  EXPECT_FALSE(gps.Decode(r.data(), GPS_RECORD_SIZE - 1));
  EXPECT_FALSE(gps.present);
  EXPECT_EQ(gps.statusCode, 0);
  EXPECT_FALSE(gps.Decode(nullptr, 0));
}

TEST(GpsState, LaterReportReplacesEverything) {
  std::vector<uint8_t> r = Record();
  r[gps::GPS_HOUR] = 23;
  r[gps::GPS_STATUS] = 0xE0;
  GpsState gps;
  gps.Decode(r.data(), r.size());
  const std::vector<uint8_t> zero = Record();
  gps.Decode(zero.data(), zero.size());
  EXPECT_TRUE(gps.present);  // never cleared
  EXPECT_EQ(gps.hour, 0);
  EXPECT_EQ(gps.statusCode, 0);
}

// Ten reports recorded from a real receiver, with their values as another decoder read them.
TEST(GpsState, DecodesRealReceiverReports) {
  std::ifstream recordsFile(KQ3_TESTDATA_DIR "/gps/oncore-m12_Ha_records152.bin", std::ios::binary);
  ASSERT_TRUE(recordsFile) << "missing test data";
  const std::vector<uint8_t> records((std::istreambuf_iterator<char>(recordsFile)), std::istreambuf_iterator<char>());
  std::ifstream expectedFile(KQ3_TESTDATA_DIR "/gps/expected.json");
  const nlohmann::json expected = nlohmann::json::parse(expectedFile);
  const auto& messages = expected["messages"];
  // Keeps the loop's offsets inside the buffer and rules out a partial record at its end.
  ASSERT_EQ(records.size(), messages.size() * GPS_RECORD_SIZE);
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto& m = messages[i];
    // Fresh for each report, so no value can carry over from the one before.
    GpsState gps;
    ASSERT_TRUE(gps.Decode(records.data() + i * GPS_RECORD_SIZE, GPS_RECORD_SIZE));
    EXPECT_EQ(gps.month, m["month"].get<int>()) << "report " << i + 1;
    EXPECT_EQ(gps.day, m["day"].get<int>());
    EXPECT_EQ(gps.year, m["year"].get<int>());
    EXPECT_EQ(gps.hour, m["hour"].get<int>());
    EXPECT_EQ(gps.minute, m["minute"].get<int>());
    EXPECT_EQ(gps.second, m["second"].get<int>());
    EXPECT_NEAR(gps.latitude, m["lat_deg_at_31"].get<double>(), 1e-12);
    EXPECT_NEAR(gps.longitude, m["lon_deg_at_35"].get<double>(), 1e-12);
    EXPECT_EQ(gps.statusCode, m["status_code_bits7to5"].get<int>());
    EXPECT_FALSE(gps::IsFix(gps.statusCode));  // position hold
  }
  GpsState gps;
  gps.Decode(records.data(), GPS_RECORD_SIZE);
  EXPECT_EQ(gps::FormatGpsLatitude(gps), "52.9103 N");
  EXPECT_EQ(gps::FormatGpsLongitude(gps), "6.8667 E");
  EXPECT_EQ(gps::FormatGpsDate(gps), "01/21/2026");
  EXPECT_EQ(gps::FormatGpsTime(gps), "07:33:29");
}

}  // namespace
