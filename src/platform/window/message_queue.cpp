#include "platform/window/message_queue.h"

#include <chrono>
#include <utility>

namespace window {

bool MessageQueue::Post(QueuedItem item) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    wasEmpty = items_.empty();
    items_.push_back(std::move(item));
    idle_ = false;
  }
  // Only the first item of a batch wakes the UI thread: it was woken for that one and pops
  // everything queued before it waits again (it waits only once the queue is empty). Waking it
  // after the lock is let go keeps it from waking into a lock the poster still holds.
  if (wasEmpty) {
    Wake();
    changed_.notify_all();
  }
  return true;
}

void MessageQueue::Wake() {
  std::lock_guard lock(wakerMutex_);
  if (waker_ != nullptr) waker_->Wake();
}

std::optional<QueuedItem> MessageQueue::TryPop() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  QueuedItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

void MessageQueue::SetWaker(Frontend* frontend) {
  std::lock_guard lock(wakerMutex_);
  waker_ = frontend;
}

bool MessageQueue::MarkIdleIfEmpty() {
  {
    std::lock_guard lock(mutex_);
    if (!items_.empty()) return false;
    idle_ = true;
  }
  changed_.notify_all();
  return true;
}

void MessageQueue::MarkBusy() {
  std::lock_guard lock(mutex_);
  idle_ = false;
}

void MessageQueue::WaitForItem(int timeoutMs) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [this] { return !items_.empty() || closed_; });
}

bool MessageQueue::WaitIdle(int timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto settled = [this] { return idle_ || closed_; };
  if (timeoutMs < 0) {
    changed_.wait(lock, settled);
  } else {
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), settled);
  }
  return idle_ && !closed_;
}

void MessageQueue::Close() {
  std::deque<QueuedItem> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(items_);
  }
  Wake();
  changed_.notify_all();
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace window
