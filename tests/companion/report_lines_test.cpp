// The companion's output lines: one per record whatever the SSID holds, Latin-1 shown as UTF-8.
#include "companion/report_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using companion::ForwardReport;

// Only the text varies; date, position and status are fixed. The fields come from the real
// ParseForwardText, so the JsonLine tests depend on that parser too. The position is set twice, as
// text and as signed degrees with west negative, and the two must be changed together.
ForwardReport Report(const std::string& text) {
  ForwardReport r;
  r.date = "07/04/2004";
  r.time = "09:05:03";
  r.latitudeText = "40.5000 N";
  r.longitudeText = "74.0000 W";
  r.latitude = 40.5;
  r.longitude = -74.0;
  r.status = 7;
  r.text = text;
  r.fields = companion::ParseForwardText(text);
  return r;
}

TEST(PlainLine, GivesDateTimePositionThenTheText) {
  EXPECT_EQ(companion::PlainLine(Report("X,123456,-47,00A0F8123456,lab")),
            "07/04/2004 09:05:03 40.5000 N 74.0000 W X,123456,-47,00A0F8123456,lab");
}

// The input holds one byte per character, while the expected output is UTF-8, so a letter above
// 0x7F grows to two bytes.
struct EscapeCase {
  const char* name;
  std::string latin1;
  std::string shown;
};

class EscapedTexts : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedTexts, StayOnOneLine) { EXPECT_EQ(companion::EscapedText(GetParam().latin1), GetParam().shown); }

// A backslash is doubled so that a typed \x0A stays distinct from a real newline, which becomes
// \x0A with one backslash. Byte 0x85 is a control and is escaped, but 0xA0 is printable and
// becomes C2 A0. The Zero row passes its length because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapedTexts,
    ::testing::Values(EscapeCase{"Plain", "lab", "lab"}, EscapeCase{"Newline", "a\nb", "a\\x0Ab"},
                      EscapeCase{"CarriageReturnAndTab", "\r\t", "\\x0D\\x09"},
                      EscapeCase{"Zero", std::string("a\0b", 3), "a\\x00b"}, EscapeCase{"Delete", "\x7F", "\\x7F"},
                      EscapeCase{"Backslash", "a\\x0A", "a\\\\x0A"},
                      EscapeCase{"Latin1Letter", "caf\xE9", "caf\xC3\xA9"},
                      EscapeCase{"HighControl", "\x85", "\\x85"}, EscapeCase{"NoBreakSpace", "\xA0", "\xC2\xA0"}),
    [](const auto& row) { return std::string(row.param.name); });

// Parsing the line first keeps key order and spacing out of the comparison. The serial stays a
// string while rssi is a number.
TEST(JsonLine, CarriesThePositionAndTheTextsFields) {
  const auto line = nlohmann::json::parse(companion::JsonLine(Report("X,123456,-47,00A0F8123456,lab")));
  EXPECT_EQ(line["date"], "07/04/2004");
  EXPECT_EQ(line["time"], "09:05:03");
  EXPECT_DOUBLE_EQ(line["latitude"].get<double>(), 40.5);
  EXPECT_DOUBLE_EQ(line["longitude"].get<double>(), -74.0);
  EXPECT_EQ(line["status"], 7);
  EXPECT_EQ(line["text"], "X,123456,-47,00A0F8123456,lab");
  EXPECT_EQ(line["serial"], "123456");
  EXPECT_EQ(line["rssi"], -47);
  EXPECT_EQ(line["mac"], "00A0F8123456");
  EXPECT_EQ(line["ssid"], "lab");
}

// Bytes that are no UTF-8 would make a JSON writer fail; as Latin-1 they are letters.
TEST(JsonLine, EightBitSsidIsValidJson) {
  // The newline in the SSID is written as a JSON escape, so the raw line has none, yet parsing
  // gives it back.
  const std::string json = companion::JsonLine(Report("X,1,-50,AAAAAAAAAAAA,\xE9t\xE9\n"));
  EXPECT_EQ(json.find('\n'), std::string::npos);
  const auto line = nlohmann::json::parse(json);
  EXPECT_EQ(line["ssid"], "\xC3\xA9t\xC3\xA9\n");
}

// The key must be absent, since contains would also be true for a null value.
TEST(JsonLine, TextThatIsNoForwardTextHasNoFields) {
  const auto line = nlohmann::json::parse(companion::JsonLine(Report("hello")));
  EXPECT_EQ(line["text"], "hello");
  EXPECT_FALSE(line.contains("rssi"));
}

}  // namespace
