#include "frontend/control/control_server.h"

#include "frontend/control/start_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace control {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kEventsPerWait = 64;
// The epoll tags of the two descriptors that are no connection; the connections' come after them.
constexpr std::uint64_t kWakeTag = 0;
constexpr std::uint64_t kListenTag = 1;
// How long the listening socket rests when no client can be taken at all (no descriptor even
// with the spare given up, no memory), instead of being polled again at once.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);
// How long a start waits for another program starting on the same path.
constexpr int kStartLockTimeoutMs = 5000;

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

// The process's file mode mask is shared by its threads: two servers binding at the same time
// must not see each other's.
std::mutex& UmaskLock() {
  static std::mutex lock;
  return lock;
}

int OpenSpareDescriptor() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

std::string AnswerLine(const nlohmann::json& answer) {
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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

  // Held from the look at the path until the socket listens, which then answers the next look.
  StartLock turn;
  if (std::string refusal = turn.Take(path, kStartLockTimeoutMs); !refusal.empty()) return refusal;
  if (std::string refusal = ClearStaleSocket(addr); !refusal.empty()) return refusal;

  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) return std::string("cannot create the control socket: ") + std::strerror(errno);

  // The socket file is born owner-only: no other user may drive the analyzer, not even briefly.
  int bound = -1;
  int bindErrno = 0;
  {
    std::lock_guard maskLock(UmaskLock());
    const mode_t oldMask = umask(0177);
    bound = bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    bindErrno = errno;
    umask(oldMask);
  }
  struct stat made{};
  if (bound == 0 && lstat(path.c_str(), &made) == 0) boundFile_ = FileIdentity{made.st_dev, made.st_ino};
  if (bound != 0 || listen(listenFd_, ListenBacklog()) != 0) {
    const std::string reason = std::strerror(bound != 0 ? bindErrno : errno);
    close(listenFd_);
    listenFd_ = -1;
    if (bound == 0) RemoveOwnSocketFile(path);
    return "cannot listen on " + path + ": " + reason;
  }
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  spareFd_ = OpenSpareDescriptor();
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  if (wakeFd_ < 0 || spareFd_ < 0 || epollFd_ < 0 || !Watch(wakeFd_, kWakeTag, EPOLLIN) ||
      !Watch(listenFd_, kListenTag, EPOLLIN)) {
    const std::string reason = std::strerror(errno);
    for (int* fd : {&listenFd_, &wakeFd_, &spareFd_, &epollFd_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    RemoveOwnSocketFile(path);
    return "cannot prepare the control socket: " + reason;
  }
  path_ = path;
  watcher_ = std::thread([this] { WatchAll(); });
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
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  work_.notify_all();
  Wake();
  if (watcher_.joinable()) watcher_.join();
  // A request being handled is finished; those still waiting for a worker are not begun.
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  // The last answers (the one to a quit, say) get a try at their clients before the end.
  TakeAnswers();
  for (auto& [id, c] : connections_) {
    shutdown(c.fd, SHUT_RDWR);
    close(c.fd);
  }
  connections_.clear();
  for (int* fd : {&listenFd_, &wakeFd_, &spareFd_, &epollFd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (!path_.empty()) RemoveOwnSocketFile(path_);
}

void ControlServer::Wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = write(wakeFd_, &one, sizeof one);
}

bool ControlServer::Stopping() {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool ControlServer::Watch(int fd, std::uint64_t tag, std::uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = tag;
  return epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

void ControlServer::WatchFor(std::uint64_t id, Connection& c, std::uint32_t events) {
  if (events == c.watched) return;
  epoll_event event{};
  event.events = events;
  event.data.u64 = id;
  // A connection with a worker is taken out altogether: a hang-up is reported whatever it is
  // watched for, and would be reported again and again until the answer came.
  const int operation = events == 0 ? EPOLL_CTL_DEL : c.watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
  if (epoll_ctl(epollFd_, operation, c.fd, &event) != 0 && events != 0) {
    Close(id);  // cannot be watched (no memory): the client would never be heard again
    return;
  }
  c.watched = events;
}

void ControlServer::WatchAll() {
  pthread_setname_np(pthread_self(), kWatcherName);
  epoll_event events[kEventsPerWait];
  while (!Stopping()) {
    int timeoutMs = -1;
    if (listenResting_) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= acceptResumes_) {
        listenResting_ = !Watch(listenFd_, kListenTag, EPOLLIN);
        if (!listenResting_) AcceptWaiting();
        continue;
      }
      timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(acceptResumes_ - now).count());
    }
    const int ready = epoll_wait(epollFd_, events, kEventsPerWait, timeoutMs);
    if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(kAcceptRest);  // no memory: rest, not spin
    for (int i = 0; i < ready; ++i) {
      const std::uint64_t tag = events[i].data.u64;
      if (tag == kWakeTag) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = read(wakeFd_, &count, sizeof count);
        TakeAnswers();
      } else if (tag == kListenTag) {
        AcceptWaiting();
      } else if (const auto found = connections_.find(tag); found != connections_.end()) {
        // An event of a connection whose request went to a worker earlier in this round is stale.
        if (found->second.watched == 0) continue;
        if (found->second.answer.empty()) {
          Read(found->first, found->second);
        } else {
          Write(found->first, found->second);
        }
      }
    }
  }
}

void ControlServer::AcceptWaiting() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (connections_.size() >= ClientsAllowed()) {
        Refuse(fd);
        continue;
      }
      const std::uint64_t id = nextId_++;
      Connection& c = connections_[id];
      c.fd = fd;
      WatchFor(id, c, EPOLLIN);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // Out of descriptors, or of memory: the waiting client would have the listening socket
    // reported again at once, for ever. It is turned away with the spare descriptor; when even that
    // cannot be done, the listening socket rests for a moment.
    if ((errno == EMFILE || errno == ENFILE) && TurnAwayWithSpare()) continue;
    epoll_event ignored{};
    listenResting_ = epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, &ignored) == 0;
    acceptResumes_ = std::chrono::steady_clock::now() + kAcceptRest;
    return;
  }
}

bool ControlServer::TurnAwayWithSpare() {
  if (spareFd_ < 0) spareFd_ = OpenSpareDescriptor();  // given up earlier and not had back
  if (spareFd_ < 0) return false;
  close(spareFd_);
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) Refuse(fd);
  spareFd_ = OpenSpareDescriptor();
  return fd >= 0;
}

void ControlServer::Refuse(int fd) {
  // A new connection's buffer is empty, so the one line goes out without waiting.
  const std::string line = AnswerLine(ErrorReply(kTooManyClients));
  [[maybe_unused]] const ssize_t ignored = send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

std::size_t ControlServer::ClientsAllowed() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxClients;
  if (limit.rlim_cur <= kDescriptorsKeptForTheProgram) return 0;
  return std::min<rlim_t>(kMaxClients, limit.rlim_cur - kDescriptorsKeptForTheProgram);
}

void ControlServer::Read(std::uint64_t id, Connection& c) {
  char chunk[kReadChunk];
  const ssize_t n = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n < 0) {
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) Close(id);
    return;
  }
  if (n == 0) {
    c.peerDone = true;
  } else {
    c.received.append(chunk, static_cast<std::size_t>(n));
  }
  Next(id, c);
}

void ControlServer::Next(std::uint64_t id, Connection& c) {
  std::size_t newline;
  while ((newline = c.received.find('\n')) != std::string::npos) {
    std::string line = c.received.substr(0, newline);
    c.received.erase(0, newline + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    WatchFor(id, c, 0);
    Queue({id, std::move(line)});
    return;
  }
  if (c.received.size() > kMaxLineBytes) {
    std::string().swap(c.received);
    c.closeAfter = true;
    c.answer = AnswerLine(ErrorReply("request line too long"));
    Write(id, c);
    return;
  }
  // A last line without its line feed is not a request; the client has hung up on it.
  if (c.peerDone) {
    Close(id);
    return;
  }
  WatchFor(id, c, EPOLLIN);
}

void ControlServer::Write(std::uint64_t id, Connection& c) {
  while (c.written < c.answer.size()) {
    const ssize_t n = send(c.fd, c.answer.data() + c.written, c.answer.size() - c.written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WatchFor(id, c, EPOLLOUT);  // the rest once the client reads
      return;
    }
    if (n <= 0) {
      Close(id);
      return;
    }
    c.written += static_cast<std::size_t>(n);
  }
  std::string().swap(c.answer);  // an idle connection holds no answer's memory
  c.written = 0;
  if (c.closeAfter) {
    Close(id);
    return;
  }
  Next(id, c);
}

void ControlServer::TakeAnswers() {
  std::vector<Answered> answers;
  {
    std::lock_guard lock(mutex_);
    answers.swap(answered_);
  }
  for (Answered& a : answers) {
    const auto found = connections_.find(a.connection);
    if (found == connections_.end()) continue;
    found->second.answer = std::move(a.text);
    found->second.written = 0;
    Write(found->first, found->second);
  }
}

void ControlServer::Close(std::uint64_t id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  const int fd = found->second.fd;
  // The connection's buffers are gone before the hang-up, so a peer that has seen it knows the
  // server holds nothing more of the connection (the fuzz target's leak check relies on that).
  connections_.erase(found);
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

void ControlServer::Queue(Request request) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;  // the last answers written at Stop must not begin new requests
  requests_.push_back(std::move(request));
  // A worker more only when those idle cannot take every waiting request.
  if (requests_.size() > idleWorkers_ && workers_.size() < kMaxWorkers) workers_.emplace_back([this] { Work(); });
  work_.notify_one();
}

void ControlServer::Work() {
  pthread_setname_np(pthread_self(), kWorkerName);  // not the watching thread's, which made it
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleWorkers_;
    work_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
    --idleWorkers_;
    if (stopping_) return;
    Request request = std::move(requests_.front());
    requests_.pop_front();
    lock.unlock();
    std::string text = AnswerLine(Answer(request.line));
    lock.lock();
    answered_.push_back({request.connection, std::move(text)});
    Wake();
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
