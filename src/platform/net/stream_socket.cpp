#include "platform/net/stream_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

namespace net {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// Every address of the endpoint's host, in the resolver's order; empty when it has none.
AddressList Resolve(const Endpoint& endpoint) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string port = std::to_string(endpoint.port);
  if (getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &list) != 0) return AddressList{};
  return AddressList{list};
}

int OpenSocket(int family) { return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

int MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until fd is ready for `events`. 0 when it is, else ETIMEDOUT, ECANCELED or the poll error.
int WaitReady(int fd, short events, int cancelFd, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd waits[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
    const int ready = poll(waits, 2, timeoutMs < 0 ? -1 : MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if ((waits[1].revents & POLLIN) != 0) return ECANCELED;
    if (ready == 0) return ETIMEDOUT;
    return 0;
  }
}

// Refused, unreachable, timed out: the service is not there now. Other errors mean the attempt
// could not be made at all.
bool MeansNobodyThere(int error) {
  switch (error) {
    case ECONNREFUSED:
    case ECONNRESET:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
    case EAFNOSUPPORT:
      return true;
    default:
      return false;
  }
}

}  // namespace

StreamSocket::StreamSocket() : cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StreamSocket::~StreamSocket() {
  Close();
  if (cancelFd_ >= 0) close(cancelFd_);
}

bool StreamSocket::Refuse(int error) {
  lastError_ = error;
  return false;
}

bool StreamSocket::ReplaceSocket(int family) {
  Close();
  fd_ = OpenSocket(family);
  if (fd_ < 0) return Refuse(errno);
  family_ = family;
  return true;
}

bool StreamSocket::Create() {
  if (cancelled_) return Refuse(ECANCELED);
  // The family is only a first guess; Connect makes a socket of each address's own family.
  if (!ReplaceSocket(AF_INET)) return false;
  lastError_ = 0;
  return true;
}

int StreamSocket::ConnectWithin(int fd, const void* address, unsigned addressLength, int timeoutMs) {
  if (connect(fd, static_cast<const sockaddr*>(address), addressLength) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  if (const int waitError = WaitReady(fd, POLLOUT, cancelFd_, timeoutMs); waitError != 0) return waitError;
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

bool StreamSocket::Probe(const Endpoint& endpoint, int timeoutMs) {
  if (cancelled_) return Refuse(ECANCELED);
  if (fd_ < 0) return Refuse(EBADF);
  const AddressList addresses = Resolve(endpoint);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    const int probe = OpenSocket(a->ai_family);
    if (probe < 0) {
      if (errno == EAFNOSUPPORT) continue;
      return Refuse(errno);
    }
    const int error = ConnectWithin(probe, a->ai_addr, a->ai_addrlen, MillisecondsUntil(deadline));
    close(probe);
    if (error == 0) {
      lastError_ = 0;
      return true;
    }
    if (!MeansNobodyThere(error)) return Refuse(error);
  }
  return Refuse(0);
}

bool StreamSocket::Connect(const Endpoint& endpoint, int timeoutMs) {
  if (cancelled_) return Refuse(ECANCELED);
  if (fd_ < 0) return Refuse(EBADF);
  const AddressList addresses = Resolve(endpoint);
  if (!addresses) return Refuse(EHOSTUNREACH);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  bool unused = true;  // the socket of Create, not yet tried
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    // A socket whose connect failed is not tried again.
    if ((!unused || family_ != a->ai_family) && !ReplaceSocket(a->ai_family)) return false;
    unused = false;
    const int error = ConnectWithin(fd_, a->ai_addr, a->ai_addrlen, MillisecondsUntil(deadline));
    if (error == 0) {
      lastError_ = 0;
      return true;
    }
    lastError_ = error;
    if (error == ECANCELED) break;
  }
  return false;
}

bool StreamSocket::Send(const std::uint8_t* bytes, std::size_t n) {
  if (cancelled_) return Refuse(ECANCELED);
  if (fd_ < 0) return Refuse(EBADF);
  if (n > 0 && bytes == nullptr) return Refuse(EINVAL);
  // A companion that has hung up would swallow the first record after it left; finding out now
  // keeps that record for the next connection.
  pollfd peer{fd_, POLLRDHUP, 0};
  if (poll(&peer, 1, 0) > 0 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return Refuse(EPIPE);
  std::size_t sent = 0;
  while (sent < n) {
    const ssize_t put = send(fd_, bytes + sent, n - sent, MSG_NOSIGNAL);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = WaitReady(fd_, POLLOUT, cancelFd_, -1); error != 0) return Refuse(error);
    } else {
      return Refuse(put < 0 ? errno : EPIPE);
    }
  }
  lastError_ = 0;
  return true;
}

void StreamSocket::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  family_ = 0;
}

void StreamSocket::Cancel() {
  cancelled_ = true;
  if (cancelFd_ < 0) return;
  // Only fails when the counter is already full, and then a wake-up is pending anyway.
  const std::uint64_t one = 1;
  if (write(cancelFd_, &one, sizeof one) < 0) return;
}

}  // namespace net
