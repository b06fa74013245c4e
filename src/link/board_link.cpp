#include "link/board_link.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>


namespace boardlink {

BoardLink::BoardLink(BoardLinkSettings settings) : settings_(std::move(settings)) {
  // A link without a port still takes messages, so the program runs on without the board; why
  // there is none has been reported.
  static_cast<void>(OpenBoardPort());
}

BoardLink::~BoardLink() {
  shutdownEvent_.Wait(settings_.closePauseMs);
  ClosePort();
}

sys::Status BoardLink::OpenBoardPort() {
  if (port_.IsOpen()) return {};
  portPath_ =
      settings_.portPath.empty() ? serial::FindBoardPortName(settings_.discoveryRoots) : settings_.portPath;
  if (const char* failure = OpenPortPath()) return Fail(failure);
  return {};
}

const char* BoardLink::OpenPortPath() {
  const serial::DeviceIdentity device = serial::IdentifyDevice(portPath_);
  const std::string chosen = settings_.portPath.empty() ? "; discovery chose it, --port names another" : "";
  if (!port_.Open(portPath_)) {
    // A device that opens but is locked is another program's board line.
    const int error = errno;
    failureWhere_ = portPath_ + ": " + (error == EWOULDBLOCK ? "in use by another program" : std::strerror(error)) + chosen;
    return OPEN_FAILED_TEXT;
  }
  if (!port_.Configure()) {
    port_.Close();
    failureWhere_ = portPath_ + ": not a serial line (it takes no line settings)" + chosen;
    return CONFIGURE_FAILED_TEXT;
  }
  // What waited in the driver's queues belongs to no one; a purge that fails leaves only that.
  static_cast<void>(port_.Purge());
  openedDevice_ = device;
  portOpen_.store(true, std::memory_order_release);
  return nullptr;
}

void BoardLink::ClosePort() {
  portOpen_.store(false, std::memory_order_release);
  port_.Close();
}

bool BoardLink::ReopenBoardPort() {
  if (port_.IsOpen()) return true;
  if (portPath_.empty()) return false;
  const serial::DeviceIdentity device = serial::IdentifyDevice(portPath_);
  if (!device.found) return false;
  // A pseudo-terminal whose board side has closed hands its number to the next program that asks
  // for one, so a path that still names it, the device itself or a link left as it was, leads to
  // somebody else's line. Only a link made anew since (a virtual board started again with its
  // link) leads to a board.
  if (device.pseudoTerminal && (!device.throughLink || device.SameLinkAs(openedDevice_))) return false;
  return OpenPortPath() == nullptr;
}

sys::Status BoardLink::Fail(const char* text) {
  if (settings_.report) settings_.report->ReportAt(text, "", failureWhere_);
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

std::size_t BoardLink::WritePending() { return TakePending(/*write=*/true); }

std::size_t BoardLink::DiscardPending() { return TakePending(/*write=*/false); }

std::size_t BoardLink::TakePending(bool write) {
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
    if (message.length == 0) continue;
    if (!write || !port_.IsOpen() || port_.Write(message.bytes.data(), static_cast<int>(message.length)) < 0)
      portWriteFailures_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace boardlink
