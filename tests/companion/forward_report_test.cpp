// Reading a record: the GPS report decoded as the analyzer decodes it, the forward text taken
// apart, and every record that is not a forward record refused with a reason.
#include "companion/forward_report.h"

#include <gtest/gtest.h>

#include <string>

#include "gps_report_bytes.h"

namespace {

using companion::LinkRecord;
using companion::ReadForwardRecord;
using companiontest::GpsPayload;

// Feeds hand-built records to ReadForwardRecord and bare texts to ParseForwardText. Record joins
// the GPS payload and the text with nothing between them, so the reader itself must tell where the
// report ends. A refused record gives no report but a problem saying why. A report in turn carries
// separate fields only if its text could be taken apart, which is why the tests check each
// optional before reading through it.
LinkRecord Record(std::uint8_t type, std::vector<std::uint8_t> payload, const std::string& text) {
  payload.insert(payload.end(), text.begin(), text.end());
  return {type, std::move(payload)};
}

TEST(ReadForwardRecord, DecodesTheReportAndKeepsTheText) {
  const auto reading = ReadForwardRecord(Record(7, GpsPayload(), "X,123456,-47,00A0F8123456,lab"));
  ASSERT_TRUE(reading.report.has_value()) << reading.problem;
  const companion::ForwardReport& r = *reading.report;
  EXPECT_EQ(r.date, "07/04/2004");
  EXPECT_EQ(r.time, "09:05:03");
  EXPECT_EQ(r.latitudeText, "40.5000 N");
  EXPECT_EQ(r.longitudeText, "74.0000 W");
  EXPECT_DOUBLE_EQ(r.latitude, 40.5);
  // South and west are negative in the numbers, while the texts carry a letter: 74.0000 W is
  // -74.0.
  EXPECT_DOUBLE_EQ(r.longitude, -74.0);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.text, "X,123456,-47,00A0F8123456,lab");
  ASSERT_TRUE(r.fields.has_value());
  EXPECT_EQ(r.fields->serial, "123456");
  EXPECT_EQ(r.fields->rssi, -47);
  EXPECT_EQ(r.fields->mac, "00A0F8123456");
  EXPECT_EQ(r.fields->ssid, "lab");
}

// A missing text costs only the fields; the position is still delivered.
TEST(ReadForwardRecord, ReportWithoutTextIsStillAReport) {
  const auto reading = ReadForwardRecord(Record(7, GpsPayload(), ""));
  ASSERT_TRUE(reading.report.has_value());
  EXPECT_EQ(reading.report->text, "");
  EXPECT_FALSE(reading.report->fields.has_value());
}

struct RefusedCase {
  const char* name;
  LinkRecord record;
  // Only a part of the expected problem, so the rest of its wording can change without breaking
  // the row.
  const char* reason;
};

class RefusedRecords : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRecords, SayWhy) {
  const auto reading = ReadForwardRecord(GetParam().record);
  EXPECT_FALSE(reading.report.has_value());
  EXPECT_NE(reading.problem.find(GetParam().reason), std::string::npos) << reading.problem;
  EXPECT_NE(reading.problem.find("not understood"), std::string::npos) << reading.problem;
}

// Flips one bit and keeps the length, so the record gets past the size check and is refused for
// its checksum.
std::vector<std::uint8_t> WithBadChecksum() {
  auto p = GpsPayload();
  p[20] ^= 0x01;
  return p;
}

// Each row is meant to fail for one cause: "OtherType" carries an undamaged payload, so only type
// 9 can be at fault, and "DamagedReport" has a well-formed text.
INSTANTIATE_TEST_SUITE_P(
    Records, RefusedRecords,
    ::testing::Values(RefusedCase{"OtherType", Record(9, GpsPayload(), "X"), "not a GPS record"},
                      RefusedCase{"Empty", {7, {}}, "too short"},
                      RefusedCase{"ReportWithoutItsChecksumByte", {7, std::vector<std::uint8_t>(152, 0)}, "too short"},
                      RefusedCase{"DamagedReport", Record(7, WithBadChecksum(), "X,1,-50,A,b"), "checksum"}),
    [](const auto& row) { return std::string(row.param.name); });

struct TextCase {
  const char* name;
  const char* text;
  // When false, the test stops after this check and the values below it are not compared.
  bool parses;
  const char* serial;
  int rssi;
  const char* mac;
  const char* ssid;
};

class ForwardTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ForwardTexts, AreTakenApart) {
  const TextCase& c = GetParam();
  const auto fields = companion::ParseForwardText(c.text);
  ASSERT_EQ(fields.has_value(), c.parses);
  if (!fields) return;
  EXPECT_EQ(fields->serial, c.serial);
  EXPECT_EQ(fields->rssi, c.rssi);
  EXPECT_EQ(fields->mac, c.mac);
  EXPECT_EQ(fields->ssid, c.ssid);
}

// Only the first four commas separate fields, so "a,b,,c" stays whole as the SSID. Padding blanks
// are dropped from the MAC: six blanks and ABCDEF give ABCDEF, and twelve blanks give an empty
// string, which still parses.
INSTANTIATE_TEST_SUITE_P(
    Texts, ForwardTexts,
    ::testing::Values(
        TextCase{"Named", "X,123456,-47,00A0F8123456,lab", true, "123456", -47, "00A0F8123456", "lab"},
        TextCase{"NothingKnown", "X,XXXXXX,-120,            ,", true, "XXXXXX", -120, "", ""},
        TextCase{"SsidWithCommas", "X,1,-50,AAAAAAAAAAAA,a,b,,c", true, "1", -50, "AAAAAAAAAAAA", "a,b,,c"},
        TextCase{"ShortMacPadded", "X,1,-50,      ABCDEF,s", true, "1", -50, "ABCDEF", "s"},
        TextCase{"NoMarker", "Y,1,-50,AAAAAAAAAAAA,s", false, "", 0, "", ""},
        TextCase{"LevelNotANumber", "X,1,strong,AAAAAAAAAAAA,s", false, "", 0, "", ""},
        TextCase{"TooFewFields", "X,1,-50", false, "", 0, "", ""},
        TextCase{"Empty", "", false, "", 0, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
