#include "kq3log/db/answer_deadline.h"

#include <sys/socket.h>

namespace kq3db {

AnswerDeadline::AnswerDeadline(std::chrono::seconds limit) : limit_(limit), watcher_([this] { Watch(); }) {}

AnswerDeadline::~AnswerDeadline() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

void AnswerDeadline::Start(int socket) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    socket_ = socket;
    deadline_ = std::chrono::steady_clock::now() + limit_;
    timedOut_ = false;
  }
  changed_.notify_all();
}

void AnswerDeadline::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  socket_ = -1;
}

bool AnswerDeadline::TimedOut() const {
  std::lock_guard<std::mutex> hold(lock_);
  return timedOut_;
}

void AnswerDeadline::Watch() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!ending_) {
    if (socket_ < 0) {
      changed_.wait(hold);
      continue;
    }
    if (std::chrono::steady_clock::now() < deadline_) {
      changed_.wait_until(hold, deadline_);
      continue;
    }
    // The socket stays open (libpq closes it); shut, every wait on it ends.
    ::shutdown(socket_, SHUT_RDWR);
    timedOut_ = true;
    socket_ = -1;
  }
}

}  // namespace kq3db
