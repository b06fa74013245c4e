#include "companion/record_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace companion {
namespace {

constexpr int LISTEN_BACKLOG = 16;
constexpr std::size_t READ_CHUNK = 4096;

std::string AddressText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "?";
  std::uint16_t port = 0;
  if (address.ss_family == AF_INET6) {
    const auto& a6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &a6.sin6_addr, host, sizeof host);
    port = ntohs(a6.sin6_port);
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  const auto& a4 = reinterpret_cast<const sockaddr_in&>(address);
  inet_ntop(AF_INET, &a4.sin_addr, host, sizeof host);
  port = ntohs(a4.sin_port);
  return std::string(host) + ":" + std::to_string(port);
}

std::uint16_t PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

}  // namespace

// Connections still open when Serve returned are closed here, without a word to onProblem about a
// record that is only partly in.
RecordServer::~RecordServer() {
  for (Connection& c : connections_) close(c.fd);
  if (listenFd_ >= 0) close(listenFd_);
}

sys::Status RecordServer::Listen(const net::Endpoint& where) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string port = std::to_string(where.port);
  if (const int error = getaddrinfo(where.host.c_str(), port.c_str(), &hints, &list); error != 0)
    return sys::Failure("cannot find " + where.host + ": " + gai_strerror(error));
  std::string why = "no address to listen on";
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      why = std::strerror(errno);
      continue;
    }
    // A companion restarted on its port must not wait for the old connections' time-out.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, LISTEN_BACKLOG) != 0) {
      why = std::strerror(errno);
      close(fd);
      continue;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    listenFd_ = fd;
    address_ = {where.host, PortOf(bound)};
    break;
  }
  freeaddrinfo(list);
  if (listenFd_ < 0) return sys::Failure("cannot listen on " + where.ToString() + ": " + why);
  return {};
}

sys::Status RecordServer::Serve(int stopFd, const RecordHandlers& handlers) {
  if (listenFd_ < 0) return sys::Failure("not listening");
  for (;;) {
    const int nextIdleMs = CloseIdle(handlers);
    std::vector<pollfd> waits;
    waits.push_back({stopFd, POLLIN, 0});
    waits.push_back({listenFd_, POLLIN, 0});
    for (const Connection& c : connections_) waits.push_back({c.fd, POLLIN, 0});
    if (poll(waits.data(), waits.size(), nextIdleMs) < 0) {
      if (errno == EINTR) continue;
      return sys::Failure(std::string("poll failed: ") + std::strerror(errno));
    }
    if (waits[0].revents != 0) return {};
    // Connections first, from the last, so that the indices of those not yet read still match.
    bool stop = false;
    for (std::size_t i = connections_.size(); i-- > 0;) {
      if (waits[i + 2].revents == 0) continue;
      if (!ReadFrom(connections_[i], handlers, stop)) connections_.erase(connections_.begin() + static_cast<long>(i));
      if (stop) return {};
    }
    if (waits[1].revents != 0) Accept(handlers);
  }
}

// With a time-out of 10 s, a connection silent for 12 s is closed and one silent for 7 s makes the
// result 3000. Going from the last index down keeps the erasures from shifting entries not yet
// looked at.
int RecordServer::CloseIdle(const RecordHandlers& handlers) {
  const Clock::time_point now = Clock::now();
  Clock::duration nextDue = Clock::duration::max();
  for (std::size_t i = connections_.size(); i-- > 0;) {
    const Clock::duration idle = now - connections_[i].lastByte;
    if (idle >= idleTimeout_) {
      Drop(connections_[i], handlers);
      connections_.erase(connections_.begin() + static_cast<long>(i));
    } else {
      nextDue = std::min(nextDue, idleTimeout_ - idle);
    }
  }
  if (nextDue == Clock::duration::max()) return -1;
  // Rounded up, so the wait does not end a moment before the time-out and spin.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextDue).count());
}

// Needs at least one connection, as the result is used as an index. Delivery outranks idle time: a
// connection that delivered a record and has been silent for 9 s stays, and one that never
// delivered goes after 1 s.
std::size_t RecordServer::LeastNeeded() const {
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < connections_.size(); ++i) {
    const Connection& c = connections_[i];
    const Connection& best = connections_[chosen];
    if (c.deliveredRecord != best.deliveredRecord) {
      if (!c.deliveredRecord) chosen = i;
    } else if (c.lastByte < best.lastByte) {
      chosen = i;
    }
  }
  return chosen;
}

void RecordServer::Accept(const RecordHandlers& handlers) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;  // gone again before we took it, or out of descriptors for now
  // The newcomer is already accepted at this point, so a client that went away while waiting costs
  // nobody a place.
  if (connections_.size() >= MAX_CONNECTIONS) {
    const std::size_t victim = LeastNeeded();
    if (handlers.onProblem)
      handlers.onProblem("too many connections; the one from " + connections_[victim].peer +
                         " is closed to make room for " + AddressText(peer));
    Drop(connections_[victim], handlers);
    connections_.erase(connections_.begin() + static_cast<long>(victim));
  }
  // The idle time counts from the accept, so a client that never sends a byte still reaches the
  // time-out.
  connections_.push_back({fd, AddressText(peer), {}, Clock::now(), false});
}

// Reads until the socket has nothing more to give. False means that Drop has closed the connection
// and Serve must erase it; a handler's wish to stop travels in the flag alone, and the connection
// then stays in the list.
bool RecordServer::ReadFrom(Connection& connection, const RecordHandlers& handlers, bool& stop) {
  std::uint8_t chunk[READ_CHUNK];
  for (;;) {
    const ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // Zero is the peer's orderly close and a negative count a failed connection; both end it the
    // same way.
    if (got <= 0) {
      Drop(connection, handlers);
      return false;
    }
    connection.lastByte = Clock::now();
    for (ssize_t i = 0; i < got; ++i) {
      // One chunk may complete several records or none. Each is handed over before the next Push,
      // which starts to overwrite it.
      if (connection.decoder.Push(chunk[i]) != DecodeStatus::Complete) continue;
      connection.deliveredRecord = true;
      if (handlers.onRecord && !handlers.onRecord(connection.decoder.Record(), connection.peer)) {
        stop = true;
        return true;
      }
    }
  }
}

void RecordServer::Drop(Connection& connection, const RecordHandlers& handlers) {
  const RecordDecoder& d = connection.decoder;
  if (d.InRecord() && handlers.onProblem) {
    std::string problem = "connection from " + connection.peer + " ended in the middle of a record (" +
                          std::to_string(d.BytesHeld()) + " bytes";
    // The total is known only once both length bytes are in, so the text reads "2 bytes" before
    // that and, for example, "8 bytes of 20" after it.
    if (d.BytesExpected() > 0) problem += " of " + std::to_string(d.BytesExpected());
    handlers.onProblem(problem + "); the part is dropped");
  }
  close(connection.fd);
  connection.fd = -1;
}

}  // namespace companion
