// Hands bulk rows from the thread that reads the log to a thread that writes them into the
// database, so reading and writing overlap. Rows travel in batches through a short queue: when the
// writer falls behind, the reader waits, so memory stays bounded however long the log.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kq3log/db/survey_db.h"

namespace kq3db {

inline constexpr size_t ROWS_PER_BATCH = 4096;
inline constexpr size_t BATCHES_QUEUED = 4;

class RowPipe {
 public:
  // Starts the writer; from now until Finish only the writer uses `db`.
  explicit RowPipe(SurveyDb& db);
  ~RowPipe();  // finishes, if Finish was not called
  RowPipe(const RowPipe&) = delete;
  RowPipe& operator=(const RowPipe&) = delete;

  // Copies the row (as many values as the table has columns). Once a write failed, rows are
  // dropped.
  void Push(BulkTable table, const Value* row);
  // Sends the last rows, waits until the writer has written all and stopped; fails with the
  // database's reason when a row could not be added. `db` is the caller's again afterwards.
  sys::Status Finish();

 private:
  struct Batch {
    std::vector<BulkTable> tables;  // one per row
    std::vector<Value> values;      // the rows' values, one row after the other
  };

  void Send();
  void Write();

  SurveyDb& db_;
  Batch filling_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Batch> queued_;  // under lock_
  std::vector<Batch> spare_;  // emptied batches, under lock_
  bool done_ = false;         // under lock_
  std::atomic<bool> failed_{false};
  sys::Status failure_;  // the first refusal; written by the writer before it sets failed_
  bool finished_ = false;
  std::thread writer_;
};

}  // namespace kq3db
