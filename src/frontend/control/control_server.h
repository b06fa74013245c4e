// The automation socket: one JSON object per line in, one JSON line out, on a Unix socket.
//
// Several clients may be connected at once, each served on its own: a client that sends garbage,
// stops reading or hangs up harms no other. One thread watches every connection and the listening
// socket without blocking on any of them; a complete request line goes to a small pool of workers,
// since a request may wait (for the program to become idle, say), and the answer is written back
// by the watching thread as fast as the client takes it. A connection costs no thread while it is
// idle, and one that ends is closed at once.
//
// The connections are bounded: past kMaxClients, or past what the process's descriptor limit
// leaves once the rest of the program has what it needs, a new client is answered with one error
// line and disconnected. Running out of descriptors anyway (another part of the program took them)
// is met the same way, with a descriptor kept in reserve for the purpose, so the server never
// spins on a connection it cannot take.
//
// The server knows nothing of the requests themselves: it hands each parsed object to the
// handler and writes back what it returns.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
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
  // serves on, or any other kind of file there, is an error. Programs starting at the same moment
  // take turns (a lock file beside the socket while each looks), so exactly one of them gets the
  // path. Returns an empty string on success, else a one-line reason.
  std::string Listen(const std::string& path);

  // Closes the listening socket and every connection, joins all threads, and removes the socket
  // file when it is still the one this server made. A request being handled is finished first.
  void Stop();

  // Longest request line accepted; a longer one is answered with an error and the client is
  // disconnected, so a peer cannot make the program buffer without end. The largest useful
  // request, a text filling an edit box (30000 characters) with every character escaped, is under
  // 200 KB.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;
  // Connections served at once, at most.
  static constexpr std::size_t kMaxClients = 4096;
  // Descriptors the server leaves to the rest of the program (the board's port, the log, the
  // snapshot and list files, the companion link, sound and window) under a low descriptor limit.
  static constexpr std::size_t kDescriptorsKeptForTheProgram = 64;
  // Requests handled at the same time; more wait for a worker in the order they came.
  static constexpr std::size_t kMaxWorkers = 16;
  // The answer to a client that cannot be taken.
  static constexpr char kTooManyClients[] = "too many clients are connected; try again later";

 private:
  // One connection, owned by the watching thread. While a request of it is with a worker, the
  // connection is neither read nor written; its later lines wait in `received`.
  struct Connection {
    int fd = -1;
    std::string received;  // bytes after the last complete line taken
    std::string answer;    // the answer being written; empty while there is none
    std::size_t written = 0;
    std::uint32_t watched = 0;  // the epoll events it is watched for; 0 while a worker has its request
    bool peerDone = false;    // the client will send nothing more
    bool closeAfter = false;  // once the answer is written, the connection ends (a line too long)
  };
  struct Request {
    std::uint64_t connection;
    std::string line;
  };
  struct Answered {
    std::uint64_t connection;
    std::string text;
  };

  // The device and inode of the socket file this server bound.
  struct FileIdentity {
    dev_t device;
    ino_t inode;
  };

  // Removes a dead socket at the path; a reason when the path must not or cannot be taken.
  static std::string ClearStaleSocket(const sockaddr_un& addr);
  void RemoveOwnSocketFile(const std::string& path);

  // The watching thread: the listening socket, every connection not with a worker, and the
  // workers' answers, in one epoll set, so a thousand idle connections cost nothing per event.
  void WatchAll();
  bool Watch(int fd, std::uint64_t tag, std::uint32_t events);
  // Watches the connection for the events (EPOLLIN, EPOLLOUT), or not at all for 0.
  void WatchFor(std::uint64_t id, Connection& c, std::uint32_t events);
  bool Stopping();
  void Wake();
  void AcceptWaiting();
  // Out of descriptors: gives up the spare one for a moment to take a waiting client and turn it
  // away. False when no client could be taken even so.
  bool TurnAwayWithSpare();
  // Answers a client that cannot be taken with kTooManyClients and hangs up.
  static void Refuse(int fd);
  // Connections that may be open at once under the process's descriptor limit now.
  static std::size_t ClientsAllowed();
  void Read(std::uint64_t id, Connection& c);
  // Hands the next complete line to a worker; refuses a line too long; ends a connection whose
  // client has hung up and has nothing more to ask.
  void Next(std::uint64_t id, Connection& c);
  // Writes what the client takes of the answer without waiting; the rest when it reads again.
  void Write(std::uint64_t id, Connection& c);
  void TakeAnswers();
  void Close(std::uint64_t id);

  // The workers.
  void Queue(Request request);
  void Work();
  nlohmann::json Answer(const std::string& line);

  // The threads' names, as the system shows them.
  static constexpr char kWatcherName[] = "kq3-control";
  static constexpr char kWorkerName[] = "kq3-ctl-worker";

  RequestHandler handler_;
  std::string path_;
  std::optional<FileIdentity> boundFile_;
  int listenFd_ = -1;
  int wakeFd_ = -1;   // an eventfd: workers and Stop wake the watching thread with it
  int spareFd_ = -1;  // given up for a moment to turn a client away when descriptors ran out
  int epollFd_ = -1;
  std::thread watcher_;

  // The watching thread's only (and Stop's, once it has ended).
  std::unordered_map<std::uint64_t, Connection> connections_;
  std::uint64_t nextId_ = 2;  // after the tags of the wake-up and the listening socket
  bool listenResting_ = false;  // out of the epoll set until acceptResumes_
  std::chrono::steady_clock::time_point acceptResumes_{};

  std::mutex mutex_;  // guards what follows
  std::condition_variable work_;
  std::deque<Request> requests_;
  std::vector<Answered> answered_;
  std::vector<std::thread> workers_;
  std::size_t idleWorkers_ = 0;
  bool stopping_ = false;
};

// The error answer every request handler uses.
nlohmann::json ErrorReply(const std::string& message);

}  // namespace control
