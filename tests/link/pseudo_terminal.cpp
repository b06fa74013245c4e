/*
 * Plays the board's end of a serial line on the master side of a pseudo-terminal, while the code
 * under test opens the slave by path. The constructor must succeed before reads and writes mean
 * anything; if it fails, the path stays empty, which callers can check.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace linktest {

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: errno " << errno;
    return;
  }
  const char* name = ptsname(master_);
  // Copied at once, because ptsname may reuse its buffer on the next call.
  if (name != nullptr) slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() { HangUp(); }

void PseudoTerminal::HangUp() {
  if (master_ >= 0) close(master_);
  // Makes a second call harmless: the destructor hangs up again, and by then the number may belong
  // to another descriptor.
  master_ = -1;
}

void PseudoTerminal::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "write to the pseudo-terminal failed: errno " << errno;
    done += static_cast<std::size_t>(n);
  }
}

Bytes PseudoTerminal::Read(std::size_t count, std::chrono::milliseconds limit) {
  Bytes received;
  // One deadline for the whole call, so partial reads and interrupted polls do not extend it.
  const auto giveUpAt = std::chrono::steady_clock::now() + limit;
  while (received.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(giveUpAt - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) break;
    std::uint8_t buffer[256];
    // Never takes more than was asked for; surplus bytes stay queued for the next read.
    const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - received.size()));
    if (n <= 0) break;
    received.insert(received.end(), buffer, buffer + n);
  }
  return received;
}

Bytes PseudoTerminal::ReadAvailable() {
  Bytes received;
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return received;
    std::uint8_t buffer[256];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return received;
    received.insert(received.end(), buffer, buffer + n);
  }
}

}  // namespace linktest
