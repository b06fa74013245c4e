// The "IRServer" service: a TCP listener that takes any number of connections at once and cuts
// what each sends into records.
//
// The analyzer looks for the service by connecting and hanging up at once, so most connections
// carry nothing; they come and go without a word. A connection that ends in the middle of a
// record is told as a problem, and the partial record is dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/net/endpoint.h"
#include "record_decoder.h"

namespace companion {

struct RecordHandlers {
  // A complete record and the peer it came from ("127.0.0.1:40512"). False ends Serve.
  std::function<bool(const LinkRecord& record, const std::string& peer)> onRecord;
  std::function<void(const std::string& problem)> onProblem;
};

class RecordServer {
 public:
  RecordServer() = default;
  ~RecordServer();
  RecordServer(const RecordServer&) = delete;
  RecordServer& operator=(const RecordServer&) = delete;

  // Binds (reusing an address that a previous run has just left) and listens. An empty string
  // when it does, else one line saying why not.
  std::string Listen(const net::Endpoint& where);
  // The address listened on, with the port the system chose for port 0.
  const net::Endpoint& Address() const { return address_; }

  // Serves until stopFd becomes readable (a signalfd, an eventfd) or a handler says stop. An empty
  // string then, else why serving failed.
  std::string Serve(int stopFd, const RecordHandlers& handlers);

 private:
  struct Connection {
    int fd = -1;
    std::string peer;
    RecordDecoder decoder;
  };

  void Accept(const RecordHandlers& handlers);
  // Reads what the connection has; false when it has ended (closed here) or a handler said stop.
  bool ReadFrom(Connection& connection, const RecordHandlers& handlers, bool& stop);
  void Drop(Connection& connection, const RecordHandlers& handlers);

  int listenFd_ = -1;
  net::Endpoint address_;
  std::vector<Connection> connections_;
};

}  // namespace companion
