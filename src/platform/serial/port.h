// The serial port to the receiver board: opened exclusively, set to the board's line settings, read
// with the board link's time-out, written whole.
//
// One thread reads (the receive thread); it may also write and purge. Any thread may call
// CancelRead to wake that reader at shutdown. Close only once the reader has stopped.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace serial {

// The board's line: 38400 baud, 8 data bits, no parity, 1 stop bit.
inline constexpr int BOARD_BAUD_RATE = 38400;
// A read waits this long in all, plus READ_TIMEOUT_PER_BYTE_MS for every byte asked for.
inline constexpr int READ_TIMEOUT_BASE_MS = 250;
inline constexpr int READ_TIMEOUT_PER_BYTE_MS = 1;

class Port {
 public:
  Port();
  ~Port();  // closes
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Opens the device for reading and writing, without making it the controlling terminal and
  // without waiting for a carrier. The open is exclusive: while this Port holds the device, any
  // other open of it through a Port fails (also for root, whom the terminal's own exclusive mode
  // lets through). False when the device cannot be opened or is held; a Port that is already open
  // stays as it is and also returns false. A successful Open clears an earlier CancelRead.
  bool Open(const std::string& devicePath);

  // Applies the board's settings: the line above, raw bytes in both directions (no echo, no line
  // editing, no signals, no CR/NL translation, no stripping), no hardware or software flow control,
  // modem status lines ignored, RTS on and DTR off where the device has modem lines. False when the
  // device takes no terminal settings (a regular file, /dev/null); the port then stays open for
  // the caller to close.
  bool Configure();

  // Waits for bytes: returns as soon as at least one has arrived (up to n of them), or 0 once
  // READ_TIMEOUT_BASE_MS + n * READ_TIMEOUT_PER_BYTE_MS have passed without one, or at once after
  // CancelRead. -1 when the port is not open or the device fails (a hang-up among them).
  // Like a serial driver's receive queue, the port takes from the device whatever has arrived
  // and hands it out from there, so a caller reading byte by byte costs no system call per byte.
  int Read(std::uint8_t* buffer, int n);

  // Tells the port that the reader has no use for fewer than `count` more bytes (the rest of a
  // message whose length it knows), until the next call; 0 (the state after Open) tells nothing.
  // The device wakes a waiting reader for every piece that arrives, some 240 times a second at the
  // line's rate; so while the bytes the device holds fall short of `count`, a Read that has to
  // wait first sleeps, once, for as long as the line takes to carry the rest at BOARD_BAUD_RATE
  // (they cannot come sooner), and then waits for the device as usual; a few bytes missing are
  // waited for at once. Its time-out, CancelRead and what it returns stay as above; only a device
  // faster than its line (a pseudo-terminal) can be ahead of that sleep.
  //
  // With `lengthStillUnknown` the count is only what the reader is sure of before a length field
  // comes, and the message nearly always goes on past it: the sleep then runs a device's piece
  // longer, so that it does not end a piece short of the count. A message whose end is known is
  // never waited for longer than its line time, so it is handed on as soon as it is there.
  void ExpectBytes(int count, bool lengthStillUnknown = false) {
    expectedBytes_ = count > 0 ? count : 0;
    lengthStillUnknown_ = lengthStillUnknown;
  }

  // Reads of the device since the port was made: how many times a Read took what had arrived.
  std::uint64_t DeviceReads() const { return deviceReads_; }

  // Writes all n bytes, waiting as long as the device takes; n, or -1 on failure.
  int Write(const std::uint8_t* bytes, int n);

  // Discards what waits in both directions: bytes not yet sent and bytes not yet read (those
  // already taken into the receive queue among them).
  bool Purge();

  // Wakes a Read that is waiting and makes every later Read return 0 at once, until the next Open.
  // Safe from any thread, also while the port is closed.
  void CancelRead();

  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int cancelFd_ = -1;  // an eventfd that Read polls with the device; lives as long as the Port
  std::atomic<bool> cancelled_{false};
  // Bytes taken from the device and not yet handed out: receiveQueue_[queueStart_, queueEnd_).
  std::array<std::uint8_t, 4096> receiveQueue_{};
  std::size_t queueStart_ = 0;
  std::size_t queueEnd_ = 0;
  int expectedBytes_ = 0;
  bool lengthStillUnknown_ = false;
  std::uint64_t deviceReads_ = 0;

  // Sleeps once, for the line time of what the device still lacks of expectedBytes_, at most until
  // `deadline`; false when CancelRead ended (or came before) the sleep.
  bool SleepWhileExpectedBytesAreOnTheLine(std::chrono::steady_clock::time_point deadline);
  int TakeFromQueue(std::uint8_t* buffer, int n);
  void EmptyQueue() { queueStart_ = queueEnd_ = 0; }
};

}  // namespace serial
