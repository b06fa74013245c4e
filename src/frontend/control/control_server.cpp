#include "frontend/control/control_server.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace control {
namespace {

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// As many waiting connections as the system allows, so a burst of clients is queued, not refused.
int ListenBacklog() {
  int most = SOMAXCONN;
  if (FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "re")) {
    int configured = 0;
    if (std::fscanf(f, "%d", &configured) == 1 && configured > most) most = configured;
    std::fclose(f);
  }
  return most;
}

}  // namespace

nlohmann::json ErrorReply(const std::string& message) { return {{"ok", false}, {"error", message}}; }

ControlServer::ControlServer(RequestHandler handler) : handler_(std::move(handler)) {}

ControlServer::~ControlServer() { Stop(); }

std::string ControlServer::Listen(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof(addr.sun_path)) return "the control socket path is too long: " + path;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

  if (std::string refusal = ClearStaleSocket(addr); !refusal.empty()) return refusal;

  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return std::string("cannot create the control socket: ") + std::strerror(errno);

  // The socket file is born owner-only: no other user may drive the analyzer, not even briefly.
  const mode_t oldMask = umask(0177);
  const int bound = bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  const int bindErrno = errno;
  umask(oldMask);
  struct stat made{};
  if (bound == 0 && lstat(path.c_str(), &made) == 0) boundFile_ = FileIdentity{made.st_dev, made.st_ino};
  if (bound != 0 || listen(listenFd_, ListenBacklog()) != 0) {
    const std::string reason = std::strerror(bound != 0 ? bindErrno : errno);
    close(listenFd_);
    listenFd_ = -1;
    if (bound == 0) RemoveOwnSocketFile(path);
    return "cannot listen on " + path + ": " + reason;
  }
  if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    RemoveOwnSocketFile(path);
    return std::string("cannot create the wake-up pipe: ") + std::strerror(errno);
  }
  path_ = path;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return {};
}

std::string ControlServer::ClearStaleSocket(const sockaddr_un& addr) {
  const std::string path = addr.sun_path;
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISSOCK(st.st_mode)) return "not a socket, will not replace it: " + path;

  // Only a socket nobody answers on is left over from a run that died; a live one belongs to a
  // program still being driven through it, and taking it over would cut its clients off.
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return std::string("cannot create the control socket: ") + std::strerror(errno);
  const int connected = connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  const int connectErrno = errno;
  close(probe);
  if (connected == 0 || connectErrno == EAGAIN || connectErrno == EINPROGRESS)
    return "another program is serving on " + path + "; will not take its socket over";
  if (connectErrno == ENOENT) return {};  // gone since the look above
  if (connectErrno != ECONNREFUSED) return "cannot tell whether " + path + " is in use: " + std::strerror(connectErrno);

  // Remove the very file found dead, not one another program may have bound there since.
  struct stat again{};
  if (lstat(path.c_str(), &again) == 0 && again.st_dev == st.st_dev && again.st_ino == st.st_ino &&
      unlink(path.c_str()) != 0 && errno != ENOENT)
    return "cannot remove the stale socket " + path + ": " + std::strerror(errno);
  return {};
}

void ControlServer::RemoveOwnSocketFile(const std::string& path) {
  // A later run may have replaced the file (after this one stopped answering, say); its socket is
  // not ours to remove.
  struct stat st{};
  if (boundFile_ && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == boundFile_->device &&
      st.st_ino == boundFile_->inode)
    unlink(path.c_str());
  boundFile_.reset();
}

void ControlServer::Stop() {
  if (stopping_.exchange(true)) return;
  if (wakePipe_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(wakePipe_[1], &byte, 1);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard lock(clientsMutex_);
    for (auto& c : clients_) shutdown(c.fd, SHUT_RDWR);
  }
  for (auto& c : clients_) {
    if (c.thread.joinable()) c.thread.join();
    close(c.fd);
  }
  clients_.clear();
  if (listenFd_ >= 0) close(listenFd_);
  for (int& fd : wakePipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  listenFd_ = -1;
  if (!path_.empty()) RemoveOwnSocketFile(path_);
}

void ControlServer::AcceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ReapFinishedClients();
    std::lock_guard lock(clientsMutex_);
    if (stopping_) {
      close(fd);
      return;
    }
    Client& c = clients_.emplace_back();
    c.fd = fd;
    c.thread = std::thread([this, &c] { Serve(c); });
  }
}

void ControlServer::ReapFinishedClients() {
  std::lock_guard lock(clientsMutex_);
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (it->done) {
      it->thread.join();
      close(it->fd);
      it = clients_.erase(it);
    } else {
      ++it;
    }
  }
}

void ControlServer::Serve(Client& client) {
  // The connection's buffers are gone before the hang-up, so a peer that has seen it knows the
  // server holds nothing more of the connection (the fuzz target's leak check relies on that).
  AnswerLines(client.fd);
  shutdown(client.fd, SHUT_RDWR);
  client.done = true;
}

void ControlServer::AnswerLines(int fd) {
  std::string pending;
  char chunk[4096];
  for (;;) {
    const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    std::size_t newline;
    bool keepGoing = true;
    while (keepGoing && (newline = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      keepGoing = WriteAll(fd, Answer(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    }
    if (!keepGoing) break;
    if (pending.size() > kMaxLineBytes) {
      WriteAll(fd, ErrorReply("request line too long").dump() + "\n");
      break;
    }
  }
}

nlohmann::json ControlServer::Answer(const std::string& line) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded()) return ErrorReply("not a JSON object");
  if (!request.is_object()) return ErrorReply("a request is a JSON object");
  if (!request.contains("cmd") || !request["cmd"].is_string()) return ErrorReply("missing \"cmd\"");
  try {
    return handler_(request);
  } catch (const std::exception& e) {
    // A request with a field of the wrong type must not end the program; say what went wrong.
    return ErrorReply(std::string("bad request: ") + e.what());
  }
}

}  // namespace control
