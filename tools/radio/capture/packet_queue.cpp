#include "radio/capture/packet_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace radio {

PacketQueue::PacketQueue(std::size_t capacity)
    : capacity_(capacity), eventFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PacketQueue::~PacketQueue() {
  if (eventFd_ >= 0) close(eventFd_);
}

// The descriptor is readable exactly while there is something to take or an end to report.
void PacketQueue::SignalLocked() {
  std::uint64_t count = 0;
  // A read resets the counter to zero; the next one fails at once because the descriptor is
  // non-blocking, which ends the loop.
  while (read(eventFd_, &count, sizeof count) == sizeof count) {
  }
  if (!packets_.empty() || endText_) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(eventFd_, &one, sizeof one);
  }
}

bool PacketQueue::Push(QueuedPacket packet) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return closed_ || packets_.size() < capacity_; });
  // Checked first, so a closed queue refuses packets even when it has room.
  if (closed_) return false;
  packets_.push_back(std::move(packet));
  SignalLocked();
  return true;
}

void PacketQueue::End(std::string endText) {
  std::lock_guard lock(mutex_);
  endText_ = std::move(endText);
  SignalLocked();
}

std::optional<QueuedPacket> PacketQueue::Take() {
  std::lock_guard lock(mutex_);
  if (packets_.empty()) return std::nullopt;
  QueuedPacket packet = std::move(packets_.front());
  packets_.pop_front();
  SignalLocked();
  room_.notify_one();
  return packet;
}

std::optional<double> PacketQueue::FrontTime() {
  std::lock_guard lock(mutex_);
  if (packets_.empty()) return std::nullopt;
  return packets_.front().timeSeconds;
}

std::optional<std::string> PacketQueue::Ended() {
  std::lock_guard lock(mutex_);
  // Holds the end back until the last packet is taken.
  if (!packets_.empty()) return std::nullopt;
  return endText_;
}

void PacketQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  room_.notify_all();
}

}  // namespace radio
