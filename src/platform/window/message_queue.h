// The application's message queue: posted messages and tasks in the order they were posted, from
// any thread, plus the idle state that WaitIdle watches.
//
// The UI thread pops one item at a time. It declares itself idle only through MarkIdleIfEmpty, in
// the same lock as the emptiness check, and every post clears the idle state in the lock that
// adds the item, so a waiter can never see "idle" while something is queued.
//
// The UI thread is woken once per batch: by the post that finds the queue empty. It waits only
// after finding the queue empty, so every item queued behind the first is popped on that wake.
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

  // The frontend to wake when a post finds the queue empty, and at the close (nullptr: none). Its
  // Wake is called under the waker's own lock (so that SetWaker(nullptr) waits for a wake under
  // way before the frontend may go), so it must not post.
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
  void Wake();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QueuedItem> items_;
  std::mutex wakerMutex_;
  Frontend* waker_ = nullptr;  // guarded by wakerMutex_
  bool idle_ = false;
  bool closed_ = false;
};

}  // namespace window
