#include "platform/serial/port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace serial {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr speed_t BOARD_SPEED = B38400;
static_assert(BOARD_BAUD_RATE == 38400, "BOARD_SPEED must follow BOARD_BAUD_RATE");

// The board's line on top of what the driver reported: every byte passes unchanged both ways.
void ApplyBoardSettings(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                      IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL: the board drives no carrier, and a read must never wait for one.
  t.c_cflag |= static_cast<tcflag_t>(CS8 | CREAD | CLOCAL);
  // Read waits in poll(); the read itself only takes what is there.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, BOARD_SPEED);
  cfsetospeed(&t, BOARD_SPEED);
}

// A device that has no modem lines (a pseudo-terminal) refuses these; the line works without them.
void SetModemLines(int fd) {
  int rts = TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &rts);
  int dtr = TIOCM_DTR;
  (void)ioctl(fd, TIOCMBIC, &dtr);
}

void DrainCancellation(int cancelFd) {
  std::uint64_t count = 0;
  while (read(cancelFd, &count, sizeof count) == sizeof count) {
  }
}

// A byte on the line: a start bit, 8 data bits and a stop bit.
constexpr int BITS_PER_BYTE = 10;

// A device hands bytes on in pieces (a pseudo-terminal as written, a UART at its FIFO's trigger
// level, a USB adapter at its latency timer), and waiting for the device wakes the reader once a
// piece. Fewer missing bytes than two small pieces save no wake-up by a sleep first.
constexpr int SLEEP_WORTH_BYTES = 32;
// What a device may hold back before it hands bytes on: a UART's 16-byte FIFO.
constexpr int HELD_BACK_BYTES = 16;

SteadyClock::duration LineTime(int bytes) {
  return std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::microseconds(1'000'000LL * BITS_PER_BYTE * bytes / BOARD_BAUD_RATE));
}

int MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

Port::Port() : cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Port::~Port() {
  Close();
  if (cancelFd_ >= 0) close(cancelFd_);
}

bool Port::Open(const std::string& devicePath) {
  if (fd_ >= 0) return false;
  const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (isatty(fd)) {
    // TIOCEXCL keeps other programs out but lets root through, so a lock of our own keeps a
    // second Port out too. Only terminals are locked: /dev/null is shared by everyone.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    (void)ioctl(fd, TIOCEXCL);
  }
  // Non-blocking only so that the open does not wait for a carrier.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  cancelled_ = false;
  expectedBytes_ = 0;
  lengthStillUnknown_ = false;
  if (cancelFd_ >= 0) DrainCancellation(cancelFd_);
  fd_ = fd;
  return true;
}

bool Port::Configure() {
  if (fd_ < 0) return false;
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) return false;
  ApplyBoardSettings(settings);
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) return false;
  SetModemLines(fd_);
  return true;
}

int Port::TakeFromQueue(std::uint8_t* buffer, int n) {
  const std::size_t count = std::min(static_cast<std::size_t>(n), queueEnd_ - queueStart_);
  std::memcpy(buffer, receiveQueue_.data() + queueStart_, count);
  queueStart_ += count;
  if (queueStart_ == queueEnd_) EmptyQueue();
  return static_cast<int>(count);
}

int Port::Read(std::uint8_t* buffer, int n) {
  if (fd_ < 0 || n < 0 || (n > 0 && buffer == nullptr)) return -1;
  if (n == 0) return 0;
  if (queueStart_ < queueEnd_ && !cancelled_) return TakeFromQueue(buffer, n);
  const auto timeout = std::chrono::milliseconds(READ_TIMEOUT_BASE_MS) +
                       std::chrono::milliseconds(READ_TIMEOUT_PER_BYTE_MS) * static_cast<long long>(n);
  const auto deadline = SteadyClock::now() + timeout;
  // One sleep a read: bytes still missing after it come later than the line could carry them
  // (the writer paused, or its pieces fall unevenly), and the next piece wakes the poll anyway.
  // Sleeping again for the few bytes left would wake the thread over and over until they come.
  if (!SleepWhileExpectedBytesAreOnTheLine(deadline)) return 0;
  for (;;) {
    if (cancelled_) return 0;
    pollfd waits[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
    const int ready = poll(waits, 2, MillisecondsUntil(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (ready == 0) return 0;
    if ((waits[1].revents & POLLIN) != 0) return 0;
    if ((waits[0].revents & (POLLERR | POLLNVAL)) != 0) return -1;
    if ((waits[0].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t got = read(fd_, receiveQueue_.data(), receiveQueue_.size());
      if (got > 0) {
        ++deviceReads_;
        queueEnd_ = static_cast<std::size_t>(got);
        return TakeFromQueue(buffer, n);
      }
      if (got < 0 && errno != EINTR && errno != EAGAIN) return -1;
      // Nothing after all: a hang-up with nothing left to read, or a wake-up without data.
      if ((waits[0].revents & POLLHUP) != 0) return -1;
    }
  }
}

bool Port::SleepWhileExpectedBytesAreOnTheLine(SteadyClock::time_point deadline) {
  if (cancelled_) return false;
  int held = 0;
  // A device that cannot say what it holds is waited for as usual; the poll finds out why.
  if (expectedBytes_ == 0 || ioctl(fd_, FIONREAD, &held) != 0) return true;
  const int missing = expectedBytes_ - held;
  const auto now = SteadyClock::now();
  if (missing < SLEEP_WORTH_BYTES || now >= deadline) return true;
  const auto sleep = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::min(LineTime(lengthStillUnknown_ ? missing + HELD_BACK_BYTES : missing), deadline - now));
  const timespec interval{static_cast<time_t>(sleep.count() / 1'000'000'000),
                          static_cast<long>(sleep.count() % 1'000'000'000)};
  // Only the cancellation can end this sleep early: the device is not watched while it fills.
  pollfd wait{cancelFd_, POLLIN, 0};
  const int ready = ppoll(&wait, cancelFd_ >= 0 ? 1 : 0, &interval, nullptr);
  return !cancelled_ && ready <= 0;
}

int Port::Write(const std::uint8_t* bytes, int n) {
  if (fd_ < 0 || n < 0 || (n > 0 && bytes == nullptr)) return -1;
  int written = 0;
  while (written < n) {
    const ssize_t put = write(fd_, bytes + written, static_cast<std::size_t>(n - written));
    if (put > 0) {
      written += static_cast<int>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno == EAGAIN) {
      pollfd wait{fd_, POLLOUT, 0};
      if (poll(&wait, 1, -1) < 0 && errno != EINTR) return -1;
    } else {
      return -1;
    }
  }
  return n;
}

bool Port::Purge() {
  if (fd_ < 0) return false;
  EmptyQueue();
  return tcflush(fd_, TCIOFLUSH) == 0;
}

void Port::CancelRead() {
  cancelled_ = true;
  if (cancelFd_ < 0) return;
  // Only fails when the counter is already full, and then a wake-up is pending anyway.
  const std::uint64_t one = 1;
  if (write(cancelFd_, &one, sizeof one) < 0) return;
}

void Port::Close() {
  if (fd_ < 0) return;
  if (isatty(fd_)) (void)ioctl(fd_, TIOCNXCL);
  close(fd_);
  fd_ = -1;
  EmptyQueue();
}

}  // namespace serial
