#include "link/board_link.h"

#include <mutex>
#include <utility>


namespace boardlink {

BoardLink* g_pBoardLink = nullptr;

BoardLink::BoardLink(BoardLinkSettings settings) : settings_(std::move(settings)) {
  // A link without a port still takes messages, so the program runs on without the board; why
  // there is none has been reported.
  static_cast<void>(OpenBoardPort());
}

BoardLink::~BoardLink() {
  shutdownEvent_.Wait(settings_.closePauseMs);
  port_.Close();
}

sys::Status BoardLink::OpenBoardPort() {
  if (port_.IsOpen()) return {};
  portPath_ =
      settings_.portPath.empty() ? serial::FindBoardPortName(settings_.discoveryRoots) : settings_.portPath;
  if (!port_.Open(portPath_)) return Fail(OPEN_FAILED_TEXT);
  if (!port_.Configure()) {
    port_.Close();
    return Fail(CONFIGURE_FAILED_TEXT);
  }
  // What waited in the driver's queues belongs to no one; a purge that fails leaves only that.
  static_cast<void>(port_.Purge());
  return {};
}

sys::Status BoardLink::Fail(const char* text) {
  if (settings_.report) settings_.report->Report(text, "");
  return sys::Status::Failure(text);
}

bool BoardLink::Transmit(const std::uint8_t* bytes, std::size_t n) {
  std::lock_guard lock(txLock_);
  if (!txQueue_.Push(bytes, n)) return false;
  txEvent_.Set();
  return true;
}

std::size_t BoardLink::PendingMessages() const {
  std::lock_guard lock(txLock_);
  return txQueue_.Size();
}

std::uint32_t BoardLink::DroppedMessages() const {
  std::lock_guard lock(txLock_);
  return txQueue_.DroppedCount();
}

std::size_t BoardLink::WritePending() {
  std::size_t taken = 0;
  TransmitMessage message;
  for (;;) {
    {
      // The event is cleared under the lock that Transmit sets it under, so a message queued at
      // this moment either is taken here or leaves the event set for the next opportunity.
      std::lock_guard lock(txLock_);
      if (!txQueue_.Pop(message)) {
        txEvent_.Reset();
        return taken;
      }
    }
    // Written outside the lock: a slow write must not hold up a screen handing over a command.
    // This thread is the only writer, so the order stays the order of the queue.
    ++taken;
    if (port_.IsOpen() && message.length > 0 &&
        port_.Write(message.bytes.data(), static_cast<int>(message.length)) < 0)
      portWriteFailures_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace boardlink
