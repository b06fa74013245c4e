// The automation socket: one JSON object per line in, one JSON line out, on a Unix socket.
//
// Several clients may be connected at once; each is served on a thread of its own, so a client that
// sends garbage, stops reading or hangs up harms no other. The server knows nothing of the
// requests themselves: it hands each parsed object to the handler and writes back what it returns.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <sys/types.h>

struct sockaddr_un;

namespace control {

using RequestHandler = std::function<nlohmann::json(const nlohmann::json& request)>;

class ControlServer {
 public:
  explicit ControlServer(RequestHandler handler);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Creates the socket at path, readable and writable by its owner only. A stale socket left at
  // the path by an earlier run (nobody answers on it) is replaced; a socket another program still
  // serves on, or any other kind of file there, is an error. Returns an empty string on success,
  // else a one-line reason.
  std::string Listen(const std::string& path);

  // Closes the listening socket and every connection, joins all threads, and removes the socket
  // file when it is still the one this server made.
  void Stop();

  // Longest request line accepted; a longer one is answered with an error and the client is
  // disconnected, so a peer cannot make the program buffer without end. The largest useful
  // request, a text filling an edit box (30000 characters) with every character escaped, is under
  // 200 KB.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

 private:
  struct Client {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> done{false};
  };

  // The device and inode of the socket file this server bound.
  struct FileIdentity {
    dev_t device;
    ino_t inode;
  };

  // Removes a dead socket at the path; a reason when the path must not or cannot be taken.
  static std::string ClearStaleSocket(const sockaddr_un& addr);
  void RemoveOwnSocketFile(const std::string& path);
  void AcceptLoop();
  void Serve(Client& client);
  // Answers the connection's request lines until the peer stops or a line is too long.
  void AnswerLines(int fd);
  void ReapFinishedClients();
  nlohmann::json Answer(const std::string& line);

  RequestHandler handler_;
  std::string path_;
  std::optional<FileIdentity> boundFile_;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::thread acceptThread_;
  std::mutex clientsMutex_;
  std::list<Client> clients_;
  std::atomic<bool> stopping_{false};
};

// The error answer every request handler uses.
nlohmann::json ErrorReply(const std::string& message);

}  // namespace control
