/*
 * Sits between the host's pseudo-terminal and the board's device, passing bytes both ways and
 * keeping each one with its side in a single list. One thread serves each direction, and both
 * append under the mutex, so the list has one order across the two sides. Bytes() hands out a
 * copy, which FindSent can search while the relay runs on.
 */
#include "serial_line_tap.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace spectrum_e2e {
namespace {

// Bounds the wait for input, so that a silent line does not keep a loop from seeing stop_.
constexpr int kPollMs = 10;

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t written = write(fd, bytes + done, n - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

SerialLineTap::SerialLineTap(kq3test::PseudoTerminal& hostSide, const std::string& boardDevice) : host_(hostSide) {
  board_ = open(boardDevice.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Without a device no thread starts, and the list stays empty.
  if (board_ < 0) return;
  termios t{};
  if (tcgetattr(board_, &t) == 0) {
    // Raw mode keeps the terminal from echoing, translating or line-buffering the bytes.
    cfmakeraw(&t);
    tcsetattr(board_, TCSANOW, &t);
  }
  hostToBoard_ = std::thread([this] {
    while (!stop_) {
      const std::vector<std::uint8_t> bytes = host_.Read(256, kPollMs);
      if (bytes.empty()) continue;
      Keep(Side::Host, bytes.data(), bytes.size());
      WriteAll(board_, bytes.data(), bytes.size());
    }
  });
  boardToHost_ = std::thread([this] {
    std::uint8_t buffer[512];
    while (!stop_) {
      pollfd p{board_, POLLIN, 0};
      if (poll(&p, 1, kPollMs) <= 0) continue;
      const ssize_t n = read(board_, buffer, sizeof buffer);
      if (n <= 0) continue;
      // Kept before it is passed on, so an answer of the host is never kept ahead of its cause.
      Keep(Side::Board, buffer, static_cast<std::size_t>(n));
      host_.Write(std::vector<std::uint8_t>(buffer, buffer + n));
    }
  });
}

SerialLineTap::~SerialLineTap() {
  // Both threads must have ended before the close, since they use the descriptor.
  stop_ = true;
  if (hostToBoard_.joinable()) hostToBoard_.join();
  if (boardToHost_.joinable()) boardToHost_.join();
  if (board_ >= 0) close(board_);
}

void SerialLineTap::Keep(Side from, const std::uint8_t* bytes, std::size_t n) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < n; ++i) bytes_.push_back({from, bytes[i]});
}

std::vector<LineByte> SerialLineTap::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

// Matches over one side's bytes only, but returns an index into the whole line: with host 1, board
// 9, host 2, the host pattern 1 2 is found at 0.
std::optional<std::size_t> FindSent(const std::vector<LineByte>& line, Side side,
                                    const std::vector<std::uint8_t>& pattern, std::size_t from) {
  std::vector<std::size_t> positions;
  std::vector<std::uint8_t> sent;
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i].from != side) continue;
    positions.push_back(i);
    sent.push_back(line[i].value);
  }
  for (std::size_t start = 0; start + pattern.size() <= sent.size(); ++start) {
    if (std::equal(pattern.begin(), pattern.end(), sent.begin() + static_cast<std::ptrdiff_t>(start)))
      return positions[start];
  }
  return std::nullopt;
}

}  // namespace spectrum_e2e
