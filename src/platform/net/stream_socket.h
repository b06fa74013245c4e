// The companion link's stream socket: a TCP client that stands where the handheld had an infrared
// socket. The link thread creates it, asks whether the companion's service is there (Probe, in
// place of enumerating the devices in range), connects and sends records.
//
// Connect and Probe give up after a time-out, and Cancel wakes every wait of the socket at once, so
// the link thread can be stopped at shutdown. One thread uses the socket; Cancel may come from any.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/net/endpoint.h"

namespace net {

inline constexpr int PROBE_TIMEOUT_MS = 1000;
inline constexpr int CONNECT_TIMEOUT_MS = 3000;

class StreamSocket {
 public:
  StreamSocket();
  ~StreamSocket();  // closes
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // Allocates the socket. False with LastError() set when the system has none to give (or the
  // socket was cancelled). Creating again replaces an earlier socket.
  bool Create();

  // Whether the service accepts a connection right now: a connection is made and closed again at
  // once. False when it is not there; LastError() is then 0 when nobody accepted (refused,
  // unreachable, unknown host, no answer in time), and the system error code when the attempt
  // itself could not be made (no socket created, no resources, cancelled).
  bool Probe(const Endpoint& endpoint, int timeoutMs = PROBE_TIMEOUT_MS);

  // Connects the created socket, trying each address the host name has. False with LastError() on
  // failure; the socket is then to be closed.
  bool Connect(const Endpoint& endpoint, int timeoutMs = CONNECT_TIMEOUT_MS);

  // Sends all n bytes on the connection, waiting as long as the peer takes to read them. A peer
  // that has gone gives false, never a signal; one that hung up before the call is found before
  // anything is sent, so the caller still has the bytes for its next connection.
  bool Send(const std::uint8_t* bytes, std::size_t n);

  void Close();
  bool IsCreated() const { return fd_ >= 0; }

  // Wakes a Probe, Connect or Send that is waiting and makes every later call fail at once with
  // ECANCELED, for the rest of the object's life. Safe from any thread.
  void Cancel();

  // The system error code (errno) of the last failure, 0 when there was none.
  int LastError() const { return lastError_; }

 private:
  bool Refuse(int error);                     // records error and returns false
  bool ReplaceSocket(int family);             // a fresh non-blocking socket of that family in fd_
  int ConnectWithin(int fd, const void* address, unsigned addressLength, int timeoutMs);

  int fd_ = -1;
  int family_ = 0;     // fd_'s address family
  int cancelFd_ = -1;  // an eventfd that every wait polls beside the socket
  std::atomic<bool> cancelled_{false};
  int lastError_ = 0;
};

}  // namespace net
