/*
 * Tests the table of access points and stations: where a new record is placed, how the list is
 * walked and searched, and how ageing removes records. Records are read and changed under a
 * TableGuard, which holds the table's lock for its scope; the helpers open one per call, and tests
 * that reach into a record open a short one of their own. AgeTick drives the sweep, which goes by
 * each record's seen mark.
 */
#include "model/ap_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using model::ApRecord;
using model::ApTable;
using model::TableGuard;

// Fills the record before InsertSorted, because the place is chosen from rssi at that moment. seen
// starts at 1, so the first sweep spares the record. The returned pointer stays usable after the
// guard closes, as long as the record is in the table.
ApRecord* Insert(ApTable& table, const char* mac, int16_t rssi, int16_t channel = 6, int16_t kind = model::KIND_ACCESS_POINT) {
  TableGuard guard(table);
  ApRecord* r = guard.NewRecord();
  std::strcpy(r->mac, mac);
  r->rssi = rssi;
  r->channel = channel;
  r->kind = kind;
  r->seen = 1;
  guard.InsertSorted(r);
  return r;
}

std::vector<std::string> Order(ApTable& table) {
  std::vector<std::string> names;
  TableGuard guard(table);
  for (const ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) names.emplace_back(r->mac);
  return names;
}

// Sets the mark the sweep looks for. The mac must be in the table, as the found record is written
// to directly.
void Hear(ApTable& table, const char* mac) {
  TableGuard guard(table);
  guard.FindRecord(mac)->seen = 1;
}

TEST(ApTable, StartsEmptySortedByLevel) {
  ApTable table;
  EXPECT_EQ(table.CountRecords(), 0);
  EXPECT_EQ(table.SortMode(), model::SORT_BY_LEVEL);
  TableGuard guard(table);
  EXPECT_EQ(guard.NthRecord(1), nullptr);
}

TEST(ApTable, InsertsWeakestFirstAndEqualLevelsAfterEarlierOnes) {
  ApTable table;
  Insert(table, "A70", -70);
  Insert(table, "B50", -50);
  Insert(table, "C90", -90);
  Insert(table, "D70", -70);
  // -90 comes first and -50 last; D70 ties with A70 at -70 and goes behind it because it came
  // later.
  EXPECT_EQ(Order(table), (std::vector<std::string>{"C90", "A70", "D70", "B50"}));
}

TEST(ApTable, RecordKeepsItsPlaceWhenItsLevelChanges) {
  ApTable table;
  ApRecord* weak = Insert(table, "WEAK", -90);
  Insert(table, "MID", -60);
  {
    TableGuard guard(table);
    // -40 is now stronger than MID's -60, yet the order below stays, since the place was settled
    // on insertion.
    weak->rssi = -40;
  }
  EXPECT_EQ(Order(table), (std::vector<std::string>{"WEAK", "MID"}));
}

TEST(ApTable, FindNthAndNextStopAtTheEnd) {
  ApTable table;
  Insert(table, "ONE", -80);
  Insert(table, "TWO", -70);
  TableGuard guard(table);
  EXPECT_STREQ(guard.FindRecord("TWO")->mac, "TWO");
  EXPECT_EQ(guard.FindRecord("TW"), nullptr);  // whole-text comparison
  EXPECT_STREQ(guard.NthRecord(2)->mac, "TWO");
  EXPECT_EQ(guard.NthRecord(3), nullptr);
  EXPECT_EQ(guard.NextRecord(guard.NthRecord(2)), nullptr);
}

TEST(ApTable, CountsOnChannelStationsAndAccessPointsAlike) {
  ApTable table;
  Insert(table, "AP6", -60, 6, model::KIND_ACCESS_POINT);
  Insert(table, "STA6", -61, 6, model::KIND_STATION);
  Insert(table, "AP11", -62, 11, model::KIND_ACCESS_POINT);
  EXPECT_EQ(table.CountOnChannel(6), 2);
  EXPECT_EQ(table.CountOnChannel(11), 1);
  EXPECT_EQ(table.CountOnChannel(1), 0);
  EXPECT_EQ(table.CountRecords(), 3);
}

TEST(ApTable, RemoveAndClearFreeRecords) {
  ApTable table;
  Insert(table, "ONE", -80);
  ApRecord* two = Insert(table, "TWO", -70);
  Insert(table, "THREE", -60);
  {
    TableGuard guard(table);
    guard.RemoveRecord(two);
  }
  EXPECT_EQ(Order(table), (std::vector<std::string>{"ONE", "THREE"}));
  table.ClearRecords();
  EXPECT_EQ(table.CountRecords(), 0);
  Insert(table, "AGAIN", -50);
  EXPECT_EQ(Order(table), (std::vector<std::string>{"AGAIN"}));
}

TEST(ApTable, TwentyNineTicksDoNotSweepTheThirtiethDoes) {
  ApTable table;
  Insert(table, "QUIET", -70);
  {
    TableGuard guard(table);
    // Insert left the mark at 1, and a sweep would just clear that; with 0 the first sweep removes
    // the record.
    guard.FindRecord("QUIET")->seen = 0;
  }
  for (int i = 0; i < 29; ++i) table.AgeTick();
  EXPECT_EQ(table.CountRecords(), 1);
  table.AgeTick();
  EXPECT_EQ(table.CountRecords(), 0);
  // The count starts again: another record survives the next 29 ticks.
  Insert(table, "NEW", -70);
  {
    TableGuard guard(table);
    guard.FindRecord("NEW")->seen = 0;
  }
  for (int i = 0; i < 29; ++i) table.AgeTick();
  EXPECT_EQ(table.CountRecords(), 1);
}

// Wherever the unheard record stands, the sweep removes exactly it and clears the others' marks;
// the next sweep removes those too unless they were heard again.
class SweepPosition : public testing::TestWithParam<int> {};

TEST_P(SweepPosition, RemovesOnlyTheUnheardRecord) {
  ApTable table;
  const char* names[] = {"R0", "R1", "R2", "R3"};
  // The levels rise from -90 to -60 in steps of 10, so the names stand in the list in array order
  // and the parameter picks the first, a middle or the last place.
  for (int i = 0; i < 4; ++i) Insert(table, names[i], static_cast<int16_t>(-90 + 10 * i));
  {
    TableGuard guard(table);
    guard.FindRecord(names[GetParam()])->seen = 0;
  }
  for (int i = 0; i < model::AGE_SWEEP_TICKS; ++i) table.AgeTick();
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) {
    if (i != GetParam()) expected.emplace_back(names[i]);
  }
  EXPECT_EQ(Order(table), expected);
  {
    TableGuard guard(table);
    for (const ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) EXPECT_EQ(r->seen, 0) << r->mac;
  }
  // With parameter 0 the list is now R1, R2, R3 and R2 is heard again; the second sweep removes R1
  // and R3, whose marks the first one cleared.
  Hear(table, expected[1].c_str());
  for (int i = 0; i < model::AGE_SWEEP_TICKS; ++i) table.AgeTick();
  EXPECT_EQ(Order(table), (std::vector<std::string>{expected[1]}));
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, SweepPosition, testing::Values(0, 1, 2, 3));

TEST(ApTable, OperationsInsideAWalkDoNotDeadlock) {
  ApTable table;
  Insert(table, "ONE", -80);
  TableGuard guard(table);
  EXPECT_EQ(table.CountRecords(), 1);  // the same thread may take the lock again
  EXPECT_EQ(guard.CountOnChannel(6), 1);
  guard.ClearRecords();
  EXPECT_EQ(guard.CountRecords(), 0);
}

}  // namespace
