// The "IRServer" service: a TCP listener that takes many connections at once and cuts what each
// sends into records.
//
// The analyzer looks for the service by connecting and hanging up at once, so most connections
// carry nothing; they come and go without a word. A connection that ends in the middle of a
// record is told as a problem, and the partial record is dropped.
//
// Anyone who can reach the port can connect, so the service must not be filled up by clients that
// only hold a connection open: one that sends nothing for the idle time-out is closed, and when
// every place is taken a newcomer still gets in, in place of the connection that has been idle
// longest, a connection that never delivered a record going before one that did. The analyzer's
// connection is therefore not the one to go while an idle stranger holds a place; and should it
// go, the analyzer finds the hang-up before its next send and connects again with the record.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "companion/record_decoder.h"
#include "platform/net/endpoint.h"
#include "platform/sys/result.h"

namespace companion {

struct RecordHandlers {
  // A complete record and the peer it came from ("127.0.0.1:40512"). False ends Serve.
  std::function<bool(const LinkRecord& record, const std::string& peer)> onRecord;
  std::function<void(const std::string& problem)> onProblem;
};

inline constexpr std::chrono::milliseconds DEFAULT_IDLE_TIMEOUT{10000};
// More at once than any analyzer makes.
inline constexpr std::size_t MAX_CONNECTIONS = 64;

class RecordServer {
 public:
  explicit RecordServer(std::chrono::milliseconds idleTimeout = DEFAULT_IDLE_TIMEOUT) : idleTimeout_(idleTimeout) {}
  ~RecordServer();
  RecordServer(const RecordServer&) = delete;
  RecordServer& operator=(const RecordServer&) = delete;

  // Binds (reusing an address that a previous run has just left) and listens, or fails with one
  // line saying why not.
  sys::Status Listen(const net::Endpoint& where);
  // The address listened on, with the port the system chose for port 0.
  const net::Endpoint& Address() const { return address_; }

  // Serves until stopFd becomes readable (a signalfd, an eventfd) or a handler says stop, or fails
  // saying why serving stopped.
  sys::Status Serve(int stopFd, const RecordHandlers& handlers);

 private:
  using Clock = std::chrono::steady_clock;

  struct Connection {
    int fd = -1;
    std::string peer;
    RecordDecoder decoder;
    Clock::time_point lastByte;  // when it was accepted or last sent something
    bool deliveredRecord = false;
  };

  void Accept(const RecordHandlers& handlers);
  // Closes the connections idle for the time-out; the milliseconds until the next one would be
  // (-1: no connection to wait for).
  int CloseIdle(const RecordHandlers& handlers);
  // The place to give up for a newcomer when all are taken.
  std::size_t LeastNeeded() const;
  // Reads what the connection has; false when it has ended (closed here) or a handler said stop.
  bool ReadFrom(Connection& connection, const RecordHandlers& handlers, bool& stop);
  void Drop(Connection& connection, const RecordHandlers& handlers);

  std::chrono::milliseconds idleTimeout_;
  int listenFd_ = -1;
  net::Endpoint address_;
  std::vector<Connection> connections_;
};

}  // namespace companion
