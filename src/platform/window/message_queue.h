// The application's message queue: posted messages and tasks in the order they were posted, from
// any thread, plus the idle state that WaitIdle watches.
//
// The UI thread pops one item at a time. It declares itself idle only through MarkIdleIfEmpty, in
// the same lock as the emptiness check, and every post clears the idle state in the lock that
// adds the item, so a waiter can never see "idle" while something is queued.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/window/frontend.h"
#include "platform/window/messages.h"

namespace window {

struct QueuedItem {
  Message message;
  std::function<void()> task;  // set for tasks; the message is then unused
};

class MessageQueue {
 public:
  // False once the queue is closed.
  bool Post(QueuedItem item);
  std::optional<QueuedItem> TryPop();

  // The frontend to wake on each post (nullptr: none). Its Wake is called inside the queue's lock,
  // so it must not post.
  void SetWaker(Frontend* frontend);

  // UI thread: becomes idle when nothing is queued; false (and not idle) otherwise.
  bool MarkIdleIfEmpty();
  // UI thread: leaves the idle state (a repaint became due without a post).
  void MarkBusy();
  // Waits up to timeoutMs for an item or the close, for when no frontend is attached.
  void WaitForItem(int timeoutMs);
  // Any thread: true once idle, false after timeoutMs or once closed.
  bool WaitIdle(int timeoutMs);

  // Refuses further posts, wakes every waiter, and drops what is queued (outside the lock, so
  // tasks that release waiters when dropped can do so safely).
  void Close();
  bool IsClosed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QueuedItem> items_;
  Frontend* waker_ = nullptr;
  bool idle_ = false;
  bool closed_ = false;
};

}  // namespace window
