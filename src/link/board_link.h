// The serial port to the receiver board and the queue of messages waiting to go out on it.
//
// There is one BoardLink, made with the process objects at start-up and handed to the receive
// thread and the board commands. It never reads: the receive thread is the port's only reader, and
// it also writes the waiting messages, at its transmit opportunities between frames and in quiet
// moments. Any thread may hand a message to Transmit.
//
// Stop and join the receive thread before deleting the link: the thread uses it until it ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/transmit_queue.h"
#include "platform/serial/device_identity.h"
#include "platform/serial/discovery.h"
#include "platform/serial/port.h"
#include "platform/sys/event.h"
#include "platform/sys/mutex.h"
#include "platform/sys/status.h"

namespace boardlink {

// Shown when the port cannot be opened or configured; the analyzer then runs on without the board.
inline constexpr const char* OPEN_FAILED_TEXT = "Cannot Open Connection To Board.";
inline constexpr const char* CONFIGURE_FAILED_TEXT = "Could not SetCommState";

// How long the destructor lets the line settle before it closes the port.
inline constexpr int CLOSE_PAUSE_MS = 1000;

struct BoardLinkSettings {
  std::string portPath;                   // the board's device (--port); empty: find it
  serial::DiscoveryRoots discoveryRoots;  // where to look when portPath is empty
  int closePauseMs = CLOSE_PAUSE_MS;      // tests that make many links shorten it
  // Where the user is told why there is no board; null: nobody is told. Outlives the link.
  sys::FailureReport* report = nullptr;
};

class BoardLink {
 public:
  // Opens the port at once (OpenBoardPort); a failure has been reported when this returns.
  explicit BoardLink(BoardLinkSettings settings = {});
  // Pauses for closePauseMs, then closes the port. The receive thread must have ended.
  ~BoardLink();
  BoardLink(const BoardLink&) = delete;
  BoardLink& operator=(const BoardLink&) = delete;

  // Finds the port (unless a path was given), opens it for this program alone, applies the board's
  // line settings and discards whatever waited in either direction. On failure reports
  // OPEN_FAILED_TEXT or CONFIGURE_FAILED_TEXT (no caption), returns it as the reason and leaves the
  // port closed. Success when the port is open, also when it already was.
  sys::Status OpenBoardPort();

  // Queues a message to the board; the first TRANSMIT_MESSAGE_MAX_BYTES bytes of it go out whole,
  // after every message queued before it, at the receive thread's next transmit opportunity. Does
  // not wait. False when TRANSMIT_QUEUE_CAPACITY messages are already waiting, which only happens
  // while the receive thread is held up or not running: the new message is then dropped and
  // counted (DroppedMessages). Refusing the newest, rather than pushing out the oldest, means no
  // caller that was told "queued" ever loses its message, and the order of the rest stays intact.
  [[nodiscard]] bool Transmit(const std::uint8_t* bytes, std::size_t n);

  // Any thread: the receive thread closes and reopens the port when the board goes and comes back.
  bool IsPortOpen() const { return portOpen_.load(std::memory_order_acquire); }
  // The device that was opened or tried; empty until OpenBoardPort has run. It stays the same when
  // the port is opened again.
  const std::string& PortPath() const { return portPath_; }

  std::size_t PendingMessages() const;
  std::uint32_t DroppedMessages() const;
  // Messages taken from the queue that never reached the line, since construction: their write to
  // the port failed, or the port was closed (no board, or the board gone). The caller was told they
  // were queued, so each one lost on the line is counted here. Any thread.
  std::uint32_t PortWriteFailures() const { return portWriteFailures_.load(std::memory_order_relaxed); }

  // For the receive thread only.
  //
  // Signalled while at least one message is waiting (manual reset).
  sys::Event& TxEvent() { return txEvent_; }
  // One read of the port, as serial::Port::Read: the bytes delivered, 0 on time-out, -1 on failure.
  int Read(std::uint8_t* buffer, int n) { return port_.Read(buffer, n); }
  // The bytes the frame being read still needs at least, as serial::Port::ExpectBytes.
  void ExpectBytes(int count, bool lengthStillUnknown) { port_.ExpectBytes(count, lengthStillUnknown); }
  // Writes every waiting message, oldest first, and clears TxEvent once none is left. With the port
  // closed the messages are dropped and counted: there is nowhere to send them. Returns how many
  // were taken.
  std::size_t WritePending();
  // Drops every waiting message, counting each as lost on the line, and clears TxEvent: what was
  // queued for a board that has gone means nothing to the one that comes next.
  std::size_t DiscardPending();
  // The board's device failed under a read (it went away, hung up or ended): closes the port, so
  // that the device can be opened again once a board is back on it.
  void ClosePort();
  // Opens the same device again (no discovery) quietly, configured and purged as OpenBoardPort
  // does: true when it is open. A pseudo-terminal is opened again only through a link made anew
  // since the last open: the number of one whose board side has closed goes to the next program
  // that asks for a pseudo-terminal, and opening it would take that program's line.
  bool ReopenBoardPort();
  // Whether ReopenBoardPort may ever open the path again: not for a pseudo-terminal named
  // directly (only a link made anew leads to a board there).
  bool MayReopenItsPath() const { return !(openedDevice_.pseudoTerminal && !openedDevice_.throughLink); }
  // Discards what waits in the driver's queues in both directions; a purge that fails leaves only
  // bytes that belong to no one.
  void Purge() { static_cast<void>(port_.Purge()); }
  // Makes a Read that waits, and every later one, return at once, so the receive thread can stop.
  void CancelRead() { port_.CancelRead(); }

 private:
  sys::Status Fail(const char* text);
  // Opens and prepares portPath_; the failure's text, or null when the port is open. On failure
  // failureWhere_ says which device and what it answered.
  const char* OpenPortPath();
  std::size_t TakePending(bool write);

  BoardLinkSettings settings_;
  std::string portPath_;
  serial::Port port_;
  std::atomic<bool> portOpen_{false};    // port_.IsOpen(), for the threads that do not own the port
  serial::DeviceIdentity openedDevice_;  // what portPath_ led to when it was last opened
  std::string failureWhere_;

  mutable sys::Mutex txLock_;  // guards txQueue_, and txEvent_'s state along with it
  TransmitQueue txQueue_;
  sys::Event txEvent_{sys::ResetMode::Manual};
  sys::Event shutdownEvent_{sys::ResetMode::Manual};  // nothing signals it: the close pause
  std::atomic<std::uint32_t> portWriteFailures_{0};
};

}  // namespace boardlink
