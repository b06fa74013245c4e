/*
 * Messages wait in a fixed ring: Push copies in behind the newest, Pop copies out at head_.
 */
#include "link/transmit_queue.h"

#include <algorithm>
#include <cstring>

namespace boardlink {

bool TransmitQueue::Push(const std::uint8_t* bytes, std::size_t n) {
  if (count_ == TRANSMIT_QUEUE_CAPACITY) {
    ++dropped_;
    return false;
  }
  // With head_ 14 and count_ 3, this is slot 17 % 16 = 1.
  TransmitMessage& slot = slots_[(head_ + count_) % TRANSMIT_QUEUE_CAPACITY];
  slot.length = std::min(n, TRANSMIT_MESSAGE_MAX_BYTES);
  // With n 0, bytes may be null.
  if (slot.length > 0) std::memcpy(slot.bytes.data(), bytes, slot.length);
  ++count_;
  return true;
}

bool TransmitQueue::Pop(TransmitMessage& message) {
  if (count_ == 0) return false;
  message = slots_[head_];
  head_ = (head_ + 1) % TRANSMIT_QUEUE_CAPACITY;
  --count_;
  return true;
}

}  // namespace boardlink
