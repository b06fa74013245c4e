/*
 * Opens both ends of a pseudo-terminal in the constructor, sets it to raw mode and carries bytes
 * through the controlling end. Reads and writes use master_ alone; the device end is held only to
 * keep the pair connected, and the destructor closes both.
 */
#include "support/pseudo_terminal.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kq3test {

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  if (!name) return;
  devicePath_ = name;
  keepOpen_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The test speaks bytes, not lines: the line discipline must pass everything through.
  termios t{};
  if (tcgetattr(keepOpen_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(keepOpen_, TCSANOW, &t);
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (keepOpen_ >= 0) close(keepOpen_);
  if (master_ >= 0) close(master_);
}

void PseudoTerminal::Write(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::vector<std::uint8_t> PseudoTerminal::Read(std::size_t count, int timeoutMs) {
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < count) {
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::uint8_t buffer[256];
    // Never takes more than is still wanted, so bytes beyond count stay queued for the next call:
    // for a count of 300, a full first read of 256 leaves at most 44 for the second.
    const ssize_t n = read(master_, buffer, std::min(sizeof(buffer), count - bytes.size()));
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

}  // namespace kq3test
