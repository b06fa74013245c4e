// The table of every transmitter heard, in ascending order of the level each had when inserted.
//
// The receive thread inserts, refreshes and ages records while screens on the user-interface
// thread walk, count and clear them. One lock serializes all of it: it is taken by every
// operation, and a screen holds it for a whole walk through a TableGuard. Operations that hand
// out record pointers exist only on the guard, so a pointer can never be had without the lock.
// The same lock also guards the authorization lists and the selected access point's statistics
// in the receiver state, since the parsers change all three in one step.
#pragma once

#include <cstdint>
#include "model/ap_record.h"
#include "platform/sys/mutex.h"

namespace model {

// Records are ordered by level: the only sort the table knows.
inline constexpr int16_t SORT_BY_LEVEL = 3;
// Every AGE_SWEEP_TICKS-th channel report sweeps out the records not heard since the last sweep.
inline constexpr uint16_t AGE_SWEEP_TICKS = 30;

class TableGuard;

class ApTable {
 public:
  ApTable();
  virtual ~ApTable();
  ApTable(const ApTable&) = delete;
  ApTable& operator=(const ApTable&) = delete;

  // Each of these takes the lock for its own duration; callable from any thread, also while the
  // same thread holds a TableGuard.
  int CountRecords() const;
  int CountOnChannel(int16_t channel) const;
  void ClearRecords();
  // One ageing step, run on every channel report.
  void AgeTick();

  int16_t SortMode() const { return sortMode_; }

 private:
  friend class TableGuard;

  int CountRecordsLocked() const;
  void ClearRecordsLocked();
  void UnlinkAndFree(ApRecord* record);

  // Recursive on purpose: the counts and ClearRecords above take it for themselves, and the
  // parsers and the screens call them (and the receiver state's list checks, which take it too)
  // while they already hold a TableGuard for a whole capture or walk.
  mutable sys::RecursiveMutex lock_;
  ApRecord head_;  // sentinel: both the start and the end of the circular list
  int16_t sortMode_ = SORT_BY_LEVEL;
  uint16_t ageTicks_ = 0;
};

// Holds the table's lock from construction to destruction and gives access to the records.
// Record pointers obtained through a guard are valid only while it lives.
class TableGuard {
 public:
  explicit TableGuard(ApTable& table);
  ~TableGuard();
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;

  // The first record whose mac equals the text, or nullptr.
  ApRecord* FindRecord(const char* macText) const;
  // A new record with its fields cleared, not yet in the table; nullptr when memory is exhausted.
  // Hand it to InsertSorted, which takes ownership.
  ApRecord* NewRecord() const;
  // Links a new record before the first record whose level is strictly greater.
  void InsertSorted(ApRecord* record) const;
  // The n-th record counted from 1, or nullptr when there are fewer than n.
  ApRecord* NthRecord(int n) const;
  // The record after this one, or nullptr after the last.
  ApRecord* NextRecord(const ApRecord* record) const;
  // Unlinks the record and frees it.
  void RemoveRecord(ApRecord* record) const;

  int CountRecords() const { return table_.CountRecordsLocked(); }
  int CountOnChannel(int16_t channel) const { return table_.CountOnChannel(channel); }
  void ClearRecords() const { table_.ClearRecordsLocked(); }

 private:
  ApTable& table_;
};

}  // namespace model
