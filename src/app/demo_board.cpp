#include "app/demo_board.h"

#include <cerrno>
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

constexpr int kStartTimeoutMs = 5000;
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

std::filesystem::path BoardProgram() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / "kq3-boardsim";
}

// Reads the board's first line, which names its device, within the time-out.
std::string ReadFirstLine(int fd) {
  std::string line;
  char c;
  while (line.size() < 4096) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kStartTimeoutMs) <= 0) return {};
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

}  // namespace

DemoBoard::~DemoBoard() { Stop(); }

std::string DemoBoard::Start(const std::string& scenario) {
  const auto program = BoardProgram();
  if (access(program.c_str(), X_OK) != 0) return "kq3: --demo: cannot run " + program.string();

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::string("kq3: --demo: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

  std::vector<std::string> args = {program.string()};
  if (!scenario.empty()) {
    args.push_back("--scenario");
    args.push_back(scenario);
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    pid_ = -1;
    return "kq3: --demo: cannot start " + program.string() + ": " + std::strerror(spawned);
  }
  output_ = out[0];
  devicePath_ = ReadFirstLine(output_);
  // Whatever the board prints later still has somewhere to go, so it never blocks on a full pipe.
  forwarder_ = std::thread([fd = output_] {
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, buffer, static_cast<size_t>(n));
    }
  });
  if (devicePath_.empty()) {
    Stop();
    return "kq3: --demo: the virtual board did not start (see its message above)";
  }
  return {};
}

void DemoBoard::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!WaitForExit(pid_, kStopTimeoutMs)) {
      kill(pid_, SIGKILL);  // a board that does not listen must not hold up the end
      WaitForExit(pid_, kStopTimeoutMs);
    }
    pid_ = -1;
  }
  if (forwarder_.joinable()) forwarder_.join();  // the pipe ends with the board
  if (output_ >= 0) close(output_);
  output_ = -1;
}

}  // namespace app
