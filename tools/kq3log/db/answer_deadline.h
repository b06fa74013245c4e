// A limit on how long one request may wait for the database server. libpq waits for an answer as
// long as the connection stands, and a server that stops answering (stopped, frozen, cut off
// behind a firewall that drops packets) keeps the connection standing forever. A watcher thread
// ends a wait that passes the limit by shutting the connection's socket: the waiting call returns
// at once with a failure, and TimedOut() tells it why.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kq3db {

class AnswerDeadline {
 public:
  explicit AnswerDeadline(std::chrono::seconds limit);
  ~AnswerDeadline();
  AnswerDeadline(const AnswerDeadline&) = delete;
  AnswerDeadline& operator=(const AnswerDeadline&) = delete;

  // From now on, `socket` must have its answer within the limit ...
  void Start(int socket);
  // ... or not, once it has come.
  void Stop();
  // Whether the last wait was ended for passing the limit.
  bool TimedOut() const;
  std::chrono::seconds Limit() const { return limit_; }

 private:
  void Watch();

  const std::chrono::seconds limit_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  int socket_ = -1;  // under lock_; -1 while nothing waits
  std::chrono::steady_clock::time_point deadline_;
  bool timedOut_ = false;
  bool ending_ = false;
  std::thread watcher_;
};

// Starts the deadline for the scope of one request.
class AnswerWait {
 public:
  AnswerWait(AnswerDeadline& deadline, int socket) : deadline_(deadline) { deadline_.Start(socket); }
  ~AnswerWait() { deadline_.Stop(); }
  AnswerWait(const AnswerWait&) = delete;
  AnswerWait& operator=(const AnswerWait&) = delete;

 private:
  AnswerDeadline& deadline_;
};

}  // namespace kq3db
