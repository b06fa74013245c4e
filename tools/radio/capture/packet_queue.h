// Packets handed from a reading thread to the run loop: a bounded queue whose descriptor becomes
// readable while it holds something, so the loop can poll() on it beside the line.
//
// The reader blocks while the queue is full, which holds back whatever feeds it (a pipe fills and
// its writer waits) instead of the queue growing without end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace radio {

struct QueuedPacket {
  double timeSeconds = 0;       // the capture's own time stamp
  std::uint32_t wireBytes = 0;  // the packet's length on the air
  std::vector<std::uint8_t> data;
};

class PacketQueue {
 public:
  explicit PacketQueue(std::size_t capacity);
  ~PacketQueue();
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // False when the queue could not make its descriptor.
  bool Valid() const { return eventFd_ >= 0; }
  int Fd() const { return eventFd_; }

  // The reader's side. Push waits while the queue is full; false once Close() was called.
  bool Push(QueuedPacket packet);
  // The reader is done; `endText` says why. Everything pushed before is still taken.
  void End(std::string endText);

  // The loop's side, without waiting: the oldest packet, or empty.
  std::optional<QueuedPacket> Take();
  // The oldest packet's time stamp, without taking it.
  std::optional<double> FrontTime();
  // Set once the reader ended and every packet was taken.
  std::optional<std::string> Ended();
  // Releases a reader waiting in Push, for good.
  void Close();

 private:
  void SignalLocked();

  std::size_t capacity_;
  int eventFd_ = -1;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<QueuedPacket> packets_;
  std::optional<std::string> endText_;
  bool closed_ = false;
};

}  // namespace radio
