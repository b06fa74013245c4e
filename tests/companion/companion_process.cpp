/*
 * Starts a child program with its stdout and stderr on pipes, cuts those pipes into lines and ends
 * the child with a signal. The constructor forks, hands the read ends to two LineReaders and then
 * waits for the first stderr line, from which it takes the port; until that has worked, Started()
 * stays false. Stop() ends and reaps the child, and the destructor calls it too. Since
 * LineReader::Rest() reads to the end of a pipe, it belongs after Stop(). The two socket functions
 * at the end play the client's side against the port found this way.
 */
#include "companion_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "support/analyzer_process.h"

namespace companiontest {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Never negative: poll() takes a negative time-out as "wait for ever", so a deadline already
// passed has to become 0.
int MillisecondsLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

LineReader::~LineReader() {
  if (fd_ >= 0) close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
LineReader::LineReader(LineReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pending_(std::move(other.pending_)) {}

// Closes the descriptor held so far before taking the new one; the self-check keeps an object from
// closing its own.
LineReader& LineReader::operator=(LineReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::move(other.pending_);
  }
  return *this;
}

// Lines already buffered are handed out before the pipe is touched, so one read that brought three
// lines serves three calls. A last piece without a newline stays in pending_ and is not returned.
std::optional<std::string> LineReader::Next(int timeoutMs) {
  // One deadline for the whole call: a child that trickles out bytes without a newline cannot
  // stretch the wait.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (const std::size_t newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    if (fd_ < 0) return std::nullopt;
    pollfd wait{fd_, POLLIN, 0};
    if (poll(&wait, 1, MillisecondsLeft(deadline)) != 1) return std::nullopt;
    char chunk[4096];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<std::size_t>(got));
  }
}

// The time-out counts afresh for each line, so the whole call may take longer than timeoutMs.
std::vector<std::string> LineReader::Rest(int timeoutMs) {
  std::vector<std::string> lines;
  while (auto line = Next(timeoutMs)) lines.push_back(std::move(*line));
  return lines;
}

CompanionProcess::CompanionProcess(std::vector<std::string> args) {
  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps these ends out of other children; a write end inherited by one of them
  // would hold back the end of the pipe.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    return;
  }
  const std::string program = kq3test::ProgramPath("kq3-companion").string();
  args.insert(args.begin(), program);
  // Built before the fork, because the child must not allocate memory, and after the insert above,
  // which may move the strings that these pointers refer to.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) {
    // Only calls that are safe between fork and exec in a process with threads.
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies takes its companion with it
    // The copies made by dup2() do not carry the close-on-exec flag, so descriptors 0, 1 and 2
    // survive execv() while the originals vanish.
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    execv(program.c_str(), argv.data());
    // Reached only when execv() failed. _exit() skips the exit handlers and stream buffers copied
    // from the test process.
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  // The parent must give up its write ends, or its reads would never see the end of the pipe after
  // the child is gone.
  close(outPipe[1]);
  close(errPipe[1]);
  // Taken over before the fork result is checked, so the read ends are closed on every path.
  out_ = LineReader(outPipe[0]);
  err_ = LineReader(errPipe[0]);
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return;
  }
  const std::optional<std::string> first = err_.Next();
  if (!first) {
    ADD_FAILURE() << "kq3-companion said nothing";
    return;
  }
  listeningLine_ = *first;
  // The last colon, because the line also has one after the program name, and an IPv6 address
  // holds more.
  const std::size_t colon = listeningLine_.rfind(':');
  if (listeningLine_.find("IRServer listening on ") == std::string::npos || colon == std::string::npos) {
    ADD_FAILURE() << "kq3-companion: " << listeningLine_;
    return;
  }
  port_ = static_cast<std::uint16_t>(std::stoi(listeningLine_.substr(colon + 1)));
}

CompanionProcess::~CompanionProcess() { Stop(); }

// May be called again: once the child is reaped, pid_ is -1 and further calls, the destructor's
// among them, send no signal and return -1.
int CompanionProcess::Stop(int timeoutMs) {
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (SteadyClock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A reaped process number can be given to another process, so it must not be signalled again.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ConnectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A short send counts as a failure, and MSG_NOSIGNAL turns a closed connection into false instead
// of a signal that would end the test program. `piece` must be above 0, or the loop would not
// advance.
bool SendInPieces(int fd, const std::vector<std::uint8_t>& bytes, std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    const std::size_t n = std::min(piece, bytes.size() - at);
    if (send(fd, bytes.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) return false;
  }
  return true;
}

}  // namespace companiontest
