/*
 * Plays the companion's end of the link over a loopback TCP socket. The constructor binds a port
 * without listening, so connects are refused until StartListening, which has to come before
 * AcceptLink. AcceptLink tells the link's connection from the probes and keeps it in linkFd_;
 * ReadRecord then reads it through buffered_, where bytes received beyond the current request wait
 * for the next one. Stop drops both sockets but keeps port_, so Restart can come back at the same
 * address.
 */
#include "test_companion.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace irlinktest {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Also true at the end of a connection, which poll reports as readable, and on a listening socket
// when a connection waits to be accepted. A timeout or a failed poll gives false.
bool Readable(int fd, int timeoutMs) {
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, timeoutMs) == 1;
}

// A connection whose peer has already hung up without a byte: one of the link's probes.
bool HungUpSilently(int fd) {
  // No waiting here: a live connection that has sent nothing yet must not count as hung up. The
  // peek below leaves the byte for ReadExactly.
  if (!Readable(fd, 0)) return false;
  std::uint8_t byte = 0;
  return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

TestCompanion::TestCompanion() { Bind(0); }

TestCompanion::~TestCompanion() { Stop(); }

std::string TestCompanion::Address() const { return "127.0.0.1:" + std::to_string(port_); }

bool TestCompanion::Bind(std::uint16_t port) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  const int on = 1;
  // Lets Restart bind the same port while old connections linger in TIME_WAIT.
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = Loopback(port);
  socklen_t length = sizeof address;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseFd(listenFd_);
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

bool TestCompanion::StartListening() { return listenFd_ >= 0 && listen(listenFd_, 16) == 0; }

void TestCompanion::Stop() {
  CloseFd(linkFd_);
  CloseFd(listenFd_);
  buffered_.clear();
}

bool TestCompanion::Restart() {
  Stop();
  return Bind(port_) && StartListening();
}

bool TestCompanion::AcceptLink(int timeoutMs) {
  CloseFd(linkFd_);
  buffered_.clear();
  while (Readable(listenFd_, timeoutMs)) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // The probes came before the link's connection: only the last one queued can be it.
    if (Readable(listenFd_, 0) || HungUpSilently(fd)) {
      // With two probes and then the link queued, the first two are closed because another waits
      // behind them, and the third is kept.
      CloseFd(fd);
      continue;
    }
    linkFd_ = fd;
    return true;
  }
  return false;
}

bool TestCompanion::ReadExactly(std::size_t n, std::vector<std::uint8_t>& out, int timeoutMs) {
  // TCP keeps no record boundaries, so one recv may bring part of a record or several. The timeout
  // applies to each wait, not to the whole read.
  while (buffered_.size() < n) {
    if (!Readable(linkFd_, timeoutMs)) return false;
    std::uint8_t chunk[4096];
    const ssize_t got = recv(linkFd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) buffered_.push_back(chunk[i]);
  }
  for (std::size_t i = 0; i < n; ++i) out.push_back(buffered_[i]);
  buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<long>(n));
  return true;
}

std::optional<std::vector<std::uint8_t>> TestCompanion::ReadRecord(int timeoutMs) {
  if (linkFd_ < 0) return std::nullopt;
  std::vector<std::uint8_t> record;
  if (!ReadExactly(3, record, timeoutMs)) return std::nullopt;
  // Low byte first: 0x00 and 0x02 make 0 | 2 << 8 = 512 bytes after the three-byte header.
  const auto length = static_cast<std::size_t>(record[1] | record[2] << 8);
  if (!ReadExactly(length, record, timeoutMs)) return std::nullopt;
  return record;
}

bool TestCompanion::AnythingArrives(int timeoutMs) {
  if (!buffered_.empty()) return true;
  return linkFd_ >= 0 && Readable(linkFd_, timeoutMs);
}

std::vector<std::uint8_t> MakeRecord(std::uint8_t type, const std::vector<std::uint8_t>& payload,
                                     const std::string& text) {
  const std::size_t length = payload.size() + text.size();
  // Byte by byte: GCC 12 misreads the bounds of an insert into a vector made from a brace list.
  std::vector<std::uint8_t> record;
  record.reserve(3 + length);
  record.push_back(type);
  record.push_back(static_cast<std::uint8_t>(length & 0xFF));
  record.push_back(static_cast<std::uint8_t>(length >> 8));
  for (std::uint8_t b : payload) record.push_back(b);
  for (char c : text) record.push_back(static_cast<std::uint8_t>(c));
  return record;
}

}  // namespace irlinktest
