#include "platform/window/message_queue.h"

#include <chrono>
#include <utility>

namespace window {

bool MessageQueue::Post(QueuedItem item) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    items_.push_back(std::move(item));
    idle_ = false;
    if (waker_ != nullptr) waker_->Wake();
  }
  changed_.notify_all();
  return true;
}

std::optional<QueuedItem> MessageQueue::TryPop() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  QueuedItem item = std::move(items_.front());
  items_.pop_front();
  return item;
}

void MessageQueue::SetWaker(Frontend* frontend) {
  std::lock_guard lock(mutex_);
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
    if (waker_ != nullptr) waker_->Wake();
  }
  changed_.notify_all();
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace window
