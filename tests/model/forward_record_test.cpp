// The record for the companion display: the GPS message and the strongest access point's line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using modeltest::ModelTest;

class ForwardRecord : public ModelTest {
 protected:
  // Puts one record straight into the table, bypassing the dispatcher. Level and texts are filled
  // in before InsertSorted places the record, and the texts must fit the record's arrays, as
  // strcpy does not check.
  void Add(const char* mac, const char* ssid, int16_t rssi) {
    model::TableGuard guard(table);
    model::ApRecord* r = guard.NewRecord();
    std::strcpy(r->mac, mac);
    std::strcpy(r->ssid, ssid);
    r->rssi = rssi;
    guard.InsertSorted(r);
  }

  // Returns what follows the 3-byte header and the payload. Call it only after a successful build
  // with the same payload length: on a shorter record the start iterator would lie past the end.
  std::string Text(size_t payloadLength) {
    const std::vector<uint8_t> record = state->CopyForward().bytes;
    return {record.begin() + static_cast<std::ptrdiff_t>(3 + payloadLength), record.end()};
  }

  const std::vector<uint8_t> gps = std::vector<uint8_t>(153, 0x42);
};

TEST_F(ForwardRecord, NamesTheBoardAndTheStrongestAccessPoint) {
  Dispatch(model::BOARD_SERIAL_NUMBER, {'1', '2', '3', '4', '5', '6', 0});
  Add("00A0F8999999", "weak", -80);
  Add("00A0F8123456", "lab", -47);
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  EXPECT_EQ(Text(153), "X,123456,-47,00A0F8123456,lab");
}

TEST_F(ForwardRecord, WithNothingKnownNamesThePlaceholders) {
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  EXPECT_EQ(Text(153), "X,XXXXXX,-120," + std::string(12, ' ') + ",");
}

// No serial number was dispatched, so the placeholder XXXXXX stands beside a real access point.
TEST_F(ForwardRecord, AmongEqualLevelsTheFirstInTableOrderWins) {
  Add("AAAAAAAAAAAA", "first", -50);
  Add("BBBBBBBBBBBB", "second", -50);
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  EXPECT_EQ(Text(153), "X,XXXXXX,-50,AAAAAAAAAAAA,first");
}

TEST_F(ForwardRecord, LengthFieldCountsPayloadAndText) {
  Dispatch(model::BOARD_SERIAL_NUMBER, {'1', '2', '3', '4', '5', '6', '7', '8', 0});
  Add("00A0F8123456", "abcdef", -5);
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  // "X,12345678,-5,00A0F8123456,abcdef" is 33 characters.
  const size_t text = Text(153).size();
  const std::vector<uint8_t> record = state->CopyForward().bytes;
  EXPECT_EQ(record.size(), 3 + 153 + text);
  EXPECT_EQ(record[0], 7);
  // The length field is low byte first and leaves out its own 3-byte header: 153 + 33 = 186 here,
  // while the whole record has 189 bytes.
  EXPECT_EQ(record[1] | record[2] << 8, static_cast<int>(153 + text));
  EXPECT_EQ(std::memcmp(record.data() + 3, gps.data(), 153), 0);
}

TEST_F(ForwardRecord, ThirtyCharacterTextGivesARecordOf186Bytes) {
  Dispatch(model::BOARD_SERIAL_NUMBER, {'1', '2', '3', '4', '5', '6', 0});
  Add("00A0F8123456", "abcd", -47);  // "X,123456,-47,00A0F8123456,abcd": 30 characters
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  const std::vector<uint8_t> record = state->CopyForward().bytes;
  EXPECT_EQ(record.size(), 186u);
  EXPECT_EQ(record[1] | record[2] << 8, 183);
}

TEST_F(ForwardRecord, StrongestBelowTheFloorKeepsTheEarlierTexts) {
  Add("00A0F8123456", "lab", -47);
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  table.ClearRecords();
  Add("00A0F8FFFFFF", "far", -121);
  // At -121 the only record is under the -120 starting level, so it never becomes the strongest.
  // The level falls back to -120, but address and name still hold what the first build found.
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  EXPECT_EQ(Text(153), "X,XXXXXX,-120,00A0F8123456,lab");
}

TEST_F(ForwardRecord, PayloadThatWouldOverrunTheRecordBuildsNothing) {
  // With the 3-byte header this payload already needs 8193 bytes before any text is added.
  const std::vector<uint8_t> huge(8190, 0);
  EXPECT_FALSE(state->BuildForwardRecord(7, huge.data(), static_cast<uint16_t>(huge.size())));
  EXPECT_EQ(state->CopyForward().bytes.size(), 0u);
}

TEST_F(ForwardRecord, CopyRefusesABufferTooSmall) {
  ASSERT_TRUE(state->BuildForwardRecord(7, gps.data(), 153));
  std::vector<uint8_t> out(512);
  EXPECT_GT(state->CopyForwardRecord(out.data(), 512), 153u);
  // The record has 183 bytes here: 3 of header, 153 of payload and 27 of placeholder text. A
  // buffer of 100 gets 0 back, not a shortened copy.
  EXPECT_EQ(state->CopyForwardRecord(out.data(), 100), 0u);
}

}  // namespace
