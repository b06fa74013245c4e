// The pipe between the thread that reads a log and the one that writes its rows: every row
// arrives, in order, across batch boundaries, and a row the database refuses stops the rest.
#include <gtest/gtest.h>

#include "kq3log/db/row_pipe.h"
#include "kq3log/db/survey_db.h"
#include "support/analyzer_process.h"

namespace {

using kq3db::BulkTable;
using kq3db::Row;

// Builds one row for both tests. The running number i goes into the second column, so a reader can
// later tell exactly which push a stored row came from. The address is a parameter so that a test
// can pass an empty value there.
kq3db::Row Observation(int64_t i, kq3db::Value address) {
  return {int64_t{1}, i, std::move(address), int64_t{-50}, int64_t{6}, std::monostate{}, std::monostate{}, int64_t{6}};
}

TEST(RowPipe, EveryRowArrivesInOrder) {
  constexpr size_t B = kq3db::ROWS_PER_BATCH;
  // The counts sit on and beside the batch size, with an empty pipe and a single row at the low
  // end. The last one is more full batches than BATCHES_QUEUED plus a part batch of 3 rows, which
  // only Finish can complete.
  const size_t counts[] = {0, 1, 63, 64, B - 1, B, B + 1, (kq3db::BATCHES_QUEUED + 2) * B + 3};
  for (size_t count : counts) {
    kq3test::TempFolder folder;
    auto opened = kq3db::OpenSurveyDb((folder.Path() / "s.sqlite").string(), {kq3db::DbAccess::Import});
    ASSERT_TRUE(opened) << opened.Reason();
    const auto& db = *opened;
    ASSERT_TRUE(db->Begin());
    {
      kq3db::RowPipe pipe(*db);
      for (size_t i = 0; i < count; ++i) {
        const Row row = Observation(static_cast<int64_t>(i), std::string("02A0B1C2D3E4"));
        // The row dies at the end of this iteration, so Push must have taken what it needs from
        // the pointer before it returns.
        pipe.Push(BulkTable::Observations, row.data());
        // Another table between, as GPS reports come between frames.
        if (i % 1000 == 0) {
          const Row fix = {int64_t{1}, static_cast<int64_t>(i), std::monostate{}, int64_t{7}, 40.0, -74.0, 10.0};
          pipe.Push(BulkTable::Fixes, fix.data());
        }
      }
      const sys::Status finished = pipe.Finish();
      ASSERT_TRUE(finished) << finished.Reason();
    }
    const sys::Status committed = db->Commit();
    ASSERT_TRUE(committed) << committed.Reason();
    int64_t next = 0;
    bool inOrder = true;
    // Sorting by rowid shows the order of insertion; sorting by time would hide swapped rows.
    ASSERT_TRUE(db->Execute("SELECT time FROM observations ORDER BY rowid", {}, [&](const Row& row) {
      inOrder = inOrder && std::get<int64_t>(row[0]) == next++;
      return true;
    }));
    EXPECT_TRUE(inOrder) << count;
    EXPECT_EQ(next, static_cast<int64_t>(count));
    int64_t fixes = -1;
    EXPECT_TRUE(db->Execute("SELECT COUNT(*) FROM fixes", {}, [&](const Row& row) {
      fixes = std::get<int64_t>(row[0]);
      return false;
    }));
    // One fix for each started thousand, rounded up: 0 rows give 0, 1 gives 1, 1001 give 2.
    EXPECT_EQ(fixes, static_cast<int64_t>((count + 999) / 1000)) << count;
  }
}

TEST(RowPipe, ARefusedRowFailsTheImport) {
  kq3test::TempFolder folder;
  auto opened = kq3db::OpenSurveyDb((folder.Path() / "s.sqlite").string(), {kq3db::DbAccess::Import});
  ASSERT_TRUE(opened) << opened.Reason();
  const auto& db = *opened;
  ASSERT_TRUE(db->Begin());
  kq3db::RowPipe pipe(*db);
  // The bad row is number 10, in the first of three batches, so pushing goes on long after it. The
  // refusal is looked for only in Finish.
  for (int64_t i = 0; i < 3 * static_cast<int64_t>(kq3db::ROWS_PER_BATCH); ++i) {
    // An observation without an address is no observation: the table refuses it.
    const Row row = Observation(i, i == 10 ? kq3db::Value(std::monostate{}) : kq3db::Value(std::string("02A0B1C2D3E4")));
    pipe.Push(BulkTable::Observations, row.data());
  }
  const sys::Status finished = pipe.Finish();
  EXPECT_FALSE(finished);
  EXPECT_NE(finished.Reason().find("NOT NULL"), std::string::npos) << finished.Reason();
  db->Rollback();
}

}  // namespace
