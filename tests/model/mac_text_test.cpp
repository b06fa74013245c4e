// An address as a person types it becomes the lists' MAC text, or nothing at all.
#include <gtest/gtest.h>

#include "model/mac_text.h"

namespace {

TEST(MacText, TypedAddressesBecomeTwelveUpperCaseDigits) {
  const char* const typings[] = {
      "021A2B000103",      "021a2b000103",      "02:1a:2b:00:01:03", "02-1A-2B-00-01-03",
      "02.1a.2b.00.01.03", "021a.2b00.0103",    "021A-2B00-0103",    "  02:1a:2b:00:01:03\t",
  };
  for (const char* typed : typings) {
    EXPECT_EQ(model::ParseMacText(typed), std::optional<std::string>("021A2B000103")) << '"' << typed << '"';
  }
}

TEST(MacText, AnythingElseIsRefused) {
  const char* const typings[] = {
      "",                    // nothing typed
      "hello",               //
      "02:1a:2b:00:",        // cut short
      "02a0b1c2d3e4XYZ",     // more than an address
      "021A2B0001030",       // 13 digits
      "02:1a:2b:00:01:0g",   // not a hexadecimal digit
      "02:1a-2b:00:01:03",   // separators mixed
      "2:1a:2b:0:1:3",       // groups of one digit
      "021:a2b:000:103",     // groups of three
      "02::1a:2b:00:01:03",  // a doubled separator
      "02 1a 2b 00 01 03",   // blanks are no separator
      "LAB1",
  };
  for (const char* typed : typings) EXPECT_EQ(model::ParseMacText(typed), std::nullopt) << '"' << typed << '"';
}

TEST(MacText, FormatsSixBytesAsTheTableKey) {
  const uint8_t address[] = {0x02, 0x1a, 0x2b, 0x00, 0x01, 0xff};
  char text[model::MAC_TEXT_SIZE];
  model::FormatMacText(address, text);
  EXPECT_STREQ(text, "021A2B0001FF");
  EXPECT_EQ(model::ParseMacText(text), std::optional<std::string>(text));
}

}  // namespace
