// QueueRecord: one record waits at a time, none longer than 512 bytes, and the one that waits goes
// out whole once there is a connection.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace {

using irlink::LinkStep;
using irlinktest::LinkTest;
using irlinktest::NumberedRecord;

struct LengthCase {
  const char* name;
  std::uint32_t length;
  bool queued;
};

class QueueRecordLength : public LinkTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(QueueRecordLength, QueuesWhatFitsThePendingRecord) {
  MakeLink();  // never started: nothing takes the record away
  const std::vector<std::uint8_t> bytes(8192, 0x5A);
  EXPECT_EQ(link->QueueRecord(bytes.data(), GetParam().length), GetParam().queued);
  EXPECT_EQ(link->IsRecordPending(), GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(Lengths, QueueRecordLength,
                         ::testing::Values(LengthCase{"Empty", 0, false}, LengthCase{"OneByte", 1, true},
                                           LengthCase{"GpsRecordOf186Bytes", 186, true},
                                           LengthCase{"Exactly512", 512, true}, LengthCase{"Over512", 513, false},
                                           LengthCase{"WholeForwardRecord", 8192, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LinkTest, NullRecordIsNotQueued) {
  EXPECT_FALSE(MakeLink().QueueRecord(nullptr, 10));
  EXPECT_FALSE(link->IsRecordPending());
}

TEST_F(LinkTest, RecordOf512BytesGoesOutWhole) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink().StartLink();
  ExpectConnection();
  const auto record = NumberedRecord(512);
  ASSERT_TRUE(link->QueueRecord(record.data(), 512));
  EXPECT_EQ(companion.ReadRecord(), record);
}

// While nobody listens, the first record waits and every later one is dropped; the waiting one
// is the first the companion gets when it comes, and the dropped one never follows.
TEST_F(LinkTest, RecordQueuedWhileUnconnectedWaitsAndLaterOnesAreDropped) {
  MakeLink().StartLink();
  ASSERT_TRUE(steps.WaitFor(LinkStep::NotFound));  // a whole search found nobody
  const auto first = NumberedRecord(186, 1);
  const auto second = NumberedRecord(186, 2);
  ASSERT_TRUE(link->QueueRecord(first.data(), 186));
  EXPECT_FALSE(link->QueueRecord(second.data(), 186));
  EXPECT_TRUE(link->IsRecordPending());

  ASSERT_TRUE(companion.StartListening());
  ExpectConnection();
  EXPECT_EQ(companion.ReadRecord(), first);
  ASSERT_TRUE(steps.WaitFor(LinkStep::RecordSent));
  EXPECT_FALSE(link->IsRecordPending());

  const auto third = NumberedRecord(186, 3);
  ASSERT_TRUE(link->QueueRecord(third.data(), 186));
  EXPECT_EQ(companion.ReadRecord(), third);
}

TEST_F(LinkTest, RecordQueuedBeforeTheLinkStartsWaitsForIt) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink();
  const auto record = NumberedRecord(40);
  ASSERT_TRUE(link->QueueRecord(record.data(), 40));
  link->StartLink();
  ExpectConnection();
  EXPECT_EQ(companion.ReadRecord(), record);
}

// Each record is sent once: records queued one after another, each after the previous went out,
// arrive in order and nothing arrives twice.
TEST_F(LinkTest, RecordsGoOutOnceEachInOrder) {
  ASSERT_TRUE(companion.StartListening());
  MakeLink().StartLink();
  ExpectConnection();
  for (std::uint8_t n = 1; n <= 5; ++n) {
    const auto record = NumberedRecord(20, n);
    ASSERT_TRUE(link->QueueRecord(record.data(), 20)) << int{n};
    EXPECT_EQ(companion.ReadRecord(), record) << int{n};
    ASSERT_TRUE(steps.WaitFor(LinkStep::RecordSent, n));
  }
  EXPECT_EQ(steps.Count(LinkStep::RecordSent), 5);
}

}  // namespace
