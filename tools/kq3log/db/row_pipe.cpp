/*
 * Moves rows in batches from the pushing thread to one writer thread, which appends them to the
 * database. Push fills a batch only the caller touches, Send queues it under the lock, and Write
 * appends its rows with the lock released, then hands the emptied batch back for reuse. Finish
 * comes after the last Push and joins the writer.
 */
#include "kq3log/db/row_pipe.h"

namespace kq3db {

RowPipe::RowPipe(SurveyDb& db) : db_(db), writer_([this] { Write(); }) {}

RowPipe::~RowPipe() { (void)Finish(); }

void RowPipe::Push(BulkTable table, const Value* row) {
  if (failed_.load(std::memory_order_relaxed)) return;
  filling_.tables.push_back(table);
  filling_.values.insert(filling_.values.end(), row, row + BulkColumns(table).size());
  if (filling_.tables.size() >= ROWS_PER_BATCH) Send();
}

void RowPipe::Send() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return queued_.size() < BATCHES_QUEUED; });
  queued_.push_back(std::move(filling_));
  if (spare_.empty()) {
    filling_ = Batch{};
  } else {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  changed_.notify_all();
}

sys::Status RowPipe::Finish() {
  if (finished_) return failure_;
  finished_ = true;
  if (!filling_.tables.empty()) Send();
  {
    std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
  }
  changed_.notify_all();
  writer_.join();
  return failure_;
}

void RowPipe::Write() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock<std::mutex> hold(lock_);
      // Batches still queued when done_ is set are written first; the thread ends only on an empty
      // queue.
      changed_.wait(hold, [this] { return !queued_.empty() || done_; });
      if (queued_.empty()) return;
      batch = std::move(queued_.front());
      queued_.pop_front();
      changed_.notify_all();
    }
    const Value* row = batch.values.data();
    for (BulkTable table : batch.tables) {
      // After a failure batches are still taken off the queue, or a Send waiting for room would
      // never wake.
      if (!failed_) {
        if (sys::Status added = db_.Append(table, row); !added) {
          failure_ = std::move(added);
          failed_ = true;
        }
      }
      row += BulkColumns(table).size();
    }
    batch.tables.clear();
    batch.values.clear();
    std::lock_guard<std::mutex> hold(lock_);
    spare_.push_back(std::move(batch));
  }
}

}  // namespace kq3db
