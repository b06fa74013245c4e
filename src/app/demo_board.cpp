#include "app/demo_board.h"

#include "app/command_line.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace app {
namespace {

// How often the wait for the board's first line looks whether it should stop waiting.
constexpr int kStartPollMs = 50;
constexpr auto kStopGrace = std::chrono::milliseconds(2000);
// What is read of the board's pipes once it has ended: what it wrote, not what a program it left
// behind may go on writing.
constexpr std::size_t kLastWordsBytes = 65536;

// A descriptor that turns readable when the process ends. (Called through syscall(): the C
// library's header for it lacks the C linkage a C++ program needs.)
int OpenPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Whether the descriptor turns readable within the time: for a pidfd, whether the process ended.
bool Readable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
  }
  return n > 0;
}

std::filesystem::path BoardProgram(const std::string& name) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / name;
}

// What is in the pipe now, without waiting for more: the board has ended, but a program it
// started may hold the pipe open for ever.
std::string ReadWaiting(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string text;
  char buffer[512];
  ssize_t n;
  while (text.size() < kLastWordsBytes && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// What a board that ended at start-up said: its last non-empty line.
std::string LastLine(int fd) {
  std::string text = ReadWaiting(fd);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

void ToStderr(const std::string& text) {
  if (!text.empty()) [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
}

// Copies one read of the pipe to our standard error; false once it has ended.
bool ForwardOnce(int fd) {
  char buffer[512];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    ToStderr(std::string(buffer, static_cast<size_t>(n)));
    return true;
  }
  return n < 0 && errno == EINTR;
}

// Reads the board's first line, which names its device. A board that is still starting is waited
// for as long as it runs (a radio whose stream comes late is no failure); the wait ends with
// nothing when the board ends, closes its output, or `stopRequested` says so.
std::string ReadFirstLine(int fd, int pidfd, const std::function<bool()>& stopRequested) {
  std::string line;
  char c;
  while (line.size() < 4096) {
    pollfd p[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    const int ready = poll(p, 2, kStartPollMs);
    if (stopRequested && stopRequested()) return {};
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return {};
    if (ready == 0) continue;
    if (p[0].revents == 0) return {};  // the board ended without a word more
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

}  // namespace

BoardCommand BoardCommandFor(const Options& options) {
  if (options.radio) return {"--radio", "kq3-radio", options.radioArgs};
  BoardCommand command{"--demo", "kq3-boardsim", {}};
  if (!options.demoScenario.empty()) command.args = {"--scenario", options.demoScenario};
  return command;
}

DemoBoard::~DemoBoard() { Stop(); }

std::string DemoBoard::Start(const BoardCommand& command, const std::function<bool()>& stopRequested) {
  const std::string what = "kq3: " + command.option + ": ";
  const auto program = BoardProgram(command.program);
  if (access(program.c_str(), X_OK) != 0) return what + "cannot run " + program.string();

  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return what + std::strerror(errno);
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return what + std::strerror(errno);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // Nothing of this program's but the standard streams, whatever a library opened without
  // close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  // The arguments go to the program as they are, one word each: no shell sees them.
  std::vector<std::string> args = {program.string()};
  args.insert(args.end(), command.args.begin(), command.args.end());
  // A radio that goes away takes its line with it and comes back on a new one; the analyzer
  // opens the board again by a link of its own, which names the line whichever it is.
  if (command.program == "kq3-radio") {
    if (const std::string link = MakeLinkFolder(); !link.empty()) args.insert(args.end(), {"--link", link});
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // This program blocks SIGINT and SIGTERM for its signal thread; the board must get them back, or
  // it could not be told to stop.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t nothingBlocked;
  sigemptyset(&nothingBlocked);
  posix_spawnattr_setsigmask(&attributes, &nothingBlocked);
  // In a process group of its own, so that a terminal's Ctrl-C reaches this program alone, which
  // then stops the board itself after the receive thread (a board that vanished first would be
  // reported gone), and so that the board is ended together with whatever it starts. It still
  // ends with this program, as every board program asks for a signal when its parent dies.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    pid_ = -1;
    return what + "cannot start " + program.string() + ": " + std::strerror(spawned);
  }
  output_ = out[0];
  errors_ = err[0];
  pidfd_ = OpenPidfd(pid_);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (pidfd_ < 0 || stopFd_ < 0) {
    const std::string reason = std::strerror(errno);
    kill(-pid_, SIGKILL);
    Reap();
    Stop();
    return what + "cannot watch " + command.program + ": " + reason;
  }
  const std::string printed = ReadFirstLine(output_, pidfd_, [this, &stopRequested] {
    stoppedWhileStarting_ = stopRequested && stopRequested();
    return stoppedWhileStarting_;
  });
  if (stoppedWhileStarting_) {
    Stop();
    return {};
  }
  devicePath_ = printed.empty() || linkFolder_.empty() ? printed : (std::filesystem::path(linkFolder_) / "line").string();
  if (devicePath_.empty()) {
    // A board that gave up at start said why on its standard error, then ended; its line is ours.
    EndGroup();
    const std::string said = LastLine(errors_);
    Stop();
    return said.empty() ? what + command.program + " did not start" : said;
  }
  // Whatever the board prints later still has somewhere to go, so it never blocks on a full pipe.
  forwarder_ = std::thread([this] { Forward(); });
  return {};
}

void DemoBoard::Stop() {
  if (forwarder_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = write(stopFd_, &one, sizeof one);
    forwarder_.join();
  }
  EndGroup();  // a board whose start failed, before anyone forwarded its words
  for (int* fd : {&output_, &errors_, &pidfd_, &stopFd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (!linkFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(linkFolder_, ignored);  // the board removes its link; this is what is left
    linkFolder_.clear();
  }
}

std::string DemoBoard::MakeLinkFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = std::string(runtime != nullptr && *runtime != '\0' ? runtime : "/tmp") + "/kq3-radio-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return {};  // owner-only
  linkFolder_ = folder;
  return folder + "/line";
}

void DemoBoard::Forward() {
  enum { OUTPUT, ERRORS, ENDED, STOP };
  pollfd fds[] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}, {pidfd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  std::optional<std::chrono::steady_clock::time_point> killAt;  // once asked to stop
  for (;;) {
    int timeoutMs = -1;
    if (killAt) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*killAt - std::chrono::steady_clock::now());
      timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    if (poll(fds, 4, timeoutMs) < 0 && errno != EINTR) {
      kill(-pid_, SIGKILL);  // cannot watch the board any more: it ends now
      Reap();
      return;
    }
    for (int pipe : {OUTPUT, ERRORS}) {
      if (fds[pipe].revents != 0 && !ForwardOnce(fds[pipe].fd)) fds[pipe].fd = -1;  // poll() skips it now
    }
    if (fds[STOP].revents != 0) {
      kill(-pid_, SIGTERM);
      killAt = std::chrono::steady_clock::now() + kStopGrace;
      fds[STOP].fd = -1;
    }
    if (killAt && std::chrono::steady_clock::now() >= *killAt) {
      kill(-pid_, SIGKILL);  // a board that does not listen must not hold up the end
      killAt.reset();
    }
    if (fds[ENDED].revents != 0) {
      for (int pipe : {OUTPUT, ERRORS}) {
        if (fds[pipe].fd >= 0) ToStderr(ReadWaiting(fds[pipe].fd));
      }
      Reap();
      return;
    }
  }
}

void DemoBoard::EndGroup() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  if (pidfd_ < 0 || !Readable(pidfd_, kStopGrace)) {
    kill(-pid_, SIGKILL);
    if (pidfd_ >= 0) Readable(pidfd_, kStopGrace);
  }
  Reap();
}

void DemoBoard::Reap() {
  if (pid_ <= 0) return;
  // Ended but not yet reaped, the board still holds its group's number, so what it left in the
  // group is ended before the number can pass to any other process.
  kill(-pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace app
