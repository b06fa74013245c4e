// The companion's record decoder: one table of byte streams, fed a byte at a time, with the
// records they hold and what is left of an unfinished one at the end.
#include "companion/record_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using companion::DecodeStatus;
using companion::LinkRecord;
using companion::RecordDecoder;

struct Expected {
  std::uint8_t type;
  std::vector<std::uint8_t> body;
};

struct DecoderCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  std::vector<Expected> records;
  std::size_t heldAtEnd;      // bytes of an unfinished record at the end
  std::size_t expectedAtEnd;  // its size, 0 while its length is not known
};

class RecordDecoderTable : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(RecordDecoderTable, CutsTheStreamIntoRecords) {
  RecordDecoder decoder;
  std::vector<Expected> seen;
  for (std::uint8_t byte : GetParam().stream) {
    if (decoder.Push(byte) == DecodeStatus::Complete) seen.push_back({decoder.Record().type, decoder.Record().body});
  }
  ASSERT_EQ(seen.size(), GetParam().records.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].type, GetParam().records[i].type) << i;
    EXPECT_EQ(seen[i].body, GetParam().records[i].body) << i;
  }
  EXPECT_EQ(decoder.InRecord(), GetParam().heldAtEnd > 0);
  EXPECT_EQ(decoder.BytesHeld(), GetParam().heldAtEnd);
  EXPECT_EQ(decoder.BytesExpected(), GetParam().expectedAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RecordDecoderTable,
    ::testing::Values(
        DecoderCase{"Nothing", {}, {}, 0, 0},
        DecoderCase{"OneRecord", {7, 2, 0, 0xAA, 0xBB}, {{7, {0xAA, 0xBB}}}, 0, 0},
        DecoderCase{"EmptyBody", {9, 0, 0}, {{9, {}}}, 0, 0},
        DecoderCase{"TwoBackToBack", {7, 1, 0, 1, 8, 2, 0, 2, 3}, {{7, {1}}, {8, {2, 3}}}, 0, 0},
        DecoderCase{"LengthIsLittleEndian", {7, 0x01, 0x01, 0xEE}, {}, 4, 3 + 257},
        DecoderCase{"EndsAfterTheType", {7, 1, 0, 1, 7}, {{7, {1}}}, 1, 0},
        DecoderCase{"EndsInsideTheLength", {7, 5}, {}, 2, 0},
        DecoderCase{"EndsInsideTheBody", {7, 4, 0, 1, 2}, {}, 5, 7}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RecordDecoder, LongestLengthIsHeldWhole) {
  RecordDecoder decoder;
  decoder.Push(7);
  decoder.Push(0xFF);
  decoder.Push(0xFF);
  for (int i = 0; i < 0xFFFE; ++i) ASSERT_EQ(decoder.Push(static_cast<std::uint8_t>(i)), DecodeStatus::NeedMore);
  ASSERT_EQ(decoder.Push(0x42), DecodeStatus::Complete);
  EXPECT_EQ(decoder.Record().body.size(), 0xFFFFu);
  EXPECT_EQ(decoder.Record().body.back(), 0x42);
  EXPECT_FALSE(decoder.InRecord());
}

}  // namespace
