#include "app/demo_board.h"

#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace app {
namespace {

// How often the wait for the board's first line looks whether it should stop waiting.
constexpr int kStartPollMs = 50;
constexpr int kStopTimeoutMs = 2000;

bool WaitForExit(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    usleep(10000);
  }
  return false;
}

std::filesystem::path BoardProgram(const std::string& name) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / name;
}

// What a board that ended at start-up said: its last non-empty line, read to the end.
std::string LastLine(int fd) {
  std::string text;
  char buffer[512];
  ssize_t n;
  while (text.size() < 65536 && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Copies both of the board's outputs to our standard error until the board ends.
void ForwardToStderr(int output, int errors) {
  pollfd fds[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
  int open = 2;
  char buffer[512];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        p.fd = -1;  // poll() skips it from now on
        --open;
      }
    }
  }
}

// True while the board process has not ended (it is not reaped here: EndProcess does that).
bool StillRunning(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Reads the board's first line, which names its device. A board that is still starting is waited
// for as long as it runs (a radio whose stream comes late is no failure); the wait ends with
// nothing when the board ends, closes its output, or `stopRequested` says so.
std::string ReadFirstLine(int fd, pid_t pid, const std::function<bool()>& stopRequested) {
  std::string line;
  char c;
  while (line.size() < 4096) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kStartPollMs);
    if (stopRequested && stopRequested()) return {};
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return {};
    if (ready == 0) {
      if (!StillRunning(pid)) return {};
      continue;
    }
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
  // then stops the board itself after the receive thread: a board that vanished first would be
  // reported gone. It still ends with this program, as every board program asks for a signal
  // when its parent dies.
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
  const std::string printed = ReadFirstLine(output_, pid_, [this, &stopRequested] {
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
    EndProcess();
    const std::string said = LastLine(errors_);
    Stop();
    return said.empty() ? what + command.program + " did not start" : said;
  }
  // Whatever the board prints later still has somewhere to go, so it never blocks on a full pipe.
  forwarder_ = std::thread(ForwardToStderr, output_, errors_);
  return {};
}

void DemoBoard::Stop() {
  EndProcess();
  if (forwarder_.joinable()) forwarder_.join();  // the pipes end with the board
  if (output_ >= 0) close(output_);
  if (errors_ >= 0) close(errors_);
  output_ = -1;
  errors_ = -1;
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

void DemoBoard::EndProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!WaitForExit(pid_, kStopTimeoutMs)) {
      kill(pid_, SIGKILL);  // a board that does not listen must not hold up the end
      WaitForExit(pid_, kStopTimeoutMs);
    }
    pid_ = -1;
  }
}

}  // namespace app
