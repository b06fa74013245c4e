#include "model/ap_table.h"

#include <cstring>
#include <mutex>
#include <new>

namespace model {

ApTable::ApTable() {
  head_.prev = &head_;
  head_.next = &head_;
}

ApTable::~ApTable() { ClearRecordsLocked(); }

int ApTable::CountRecordsLocked() const {
  int count = 0;
  for (const ApRecord* r = head_.next; r != &head_; r = r->next) ++count;
  return count;
}

int ApTable::CountRecords() const {
  std::lock_guard guard(lock_);
  return CountRecordsLocked();
}

int ApTable::CountOnChannel(int16_t channel) const {
  std::lock_guard guard(lock_);
  int count = 0;
  for (const ApRecord* r = head_.next; r != &head_; r = r->next) {
    if (r->channel == channel) ++count;
  }
  return count;
}

// Must not be given the sentinel, which is a member of the table and not a heap object.
void ApTable::UnlinkAndFree(ApRecord* record) {
  record->prev->next = record->next;
  record->next->prev = record->prev;
  delete record;
}

void ApTable::ClearRecordsLocked() {
  while (head_.next != &head_) UnlinkAndFree(head_.next);
}

void ApTable::ClearRecords() {
  std::lock_guard guard(lock_);
  ClearRecordsLocked();
}

void ApTable::AgeTick() {
  std::lock_guard guard(lock_);
  if (++ageTicks_ < AGE_SWEEP_TICKS) return;
  for (ApRecord* r = head_.next; r != &head_;) {
    // The next link is read first, because the record may be freed below.
    ApRecord* following = r->next;
    // A record last heard at tick 5 loses its mark at the sweep on tick 30 and is freed at tick
    // 60.
    if (r->seen == 0) {
      UnlinkAndFree(r);
    } else {
      r->seen = 0;
    }
    r = following;
  }
  ageTicks_ = 0;
}

TableGuard::TableGuard(ApTable& table) : table_(table) { table_.lock_.lock(); }

TableGuard::~TableGuard() { table_.lock_.unlock(); }

ApRecord* TableGuard::FindRecord(const char* macText) const {
  for (ApRecord* r = table_.head_.next; r != &table_.head_; r = r->next) {
    if (std::strcmp(r->mac, macText) == 0) return r;
  }
  return nullptr;
}

ApRecord* TableGuard::NewRecord() const { return new (std::nothrow) ApRecord{}; }

// The level must be set before this call. Equal levels go after those present: -60 put into -80,
// -60, -40 lands just before -40.
void TableGuard::InsertSorted(ApRecord* record) const {
  ApRecord* at = table_.head_.next;
  while (at != &table_.head_ && record->rssi >= at->rssi) at = at->next;
  record->next = at;
  record->prev = at->prev;
  // Uses at->prev, so it must run before that link is overwritten.
  at->prev->next = record;
  at->prev = record;
}

ApRecord* TableGuard::NthRecord(int n) const {
  ApRecord* r = table_.head_.next;
  for (int i = 1; i < n && r != &table_.head_; ++i) r = r->next;
  // An n of 0 or less also gives nullptr, and the sentinel is never handed out.
  return (n >= 1 && r != &table_.head_) ? r : nullptr;
}

ApRecord* TableGuard::NextRecord(const ApRecord* record) const {
  return record->next != &table_.head_ ? record->next : nullptr;
}

void TableGuard::RemoveRecord(ApRecord* record) const { table_.UnlinkAndFree(record); }

}  // namespace model
