#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace frontend_test {

namespace {

// Xvfb needs a moment to come up on a loaded machine; this only bounds a server that never does.
constexpr int START_TIMEOUT_MS = 60000;
// The descriptor number the child sees the pipe's write end as.
constexpr int DISPLAY_FD_IN_CHILD = 3;

}  // namespace

bool XvfbServer::IsInstalled() { return access(XVFB_PATH, X_OK) == 0; }

std::string XvfbServer::Start() {
  int fds[2];
  if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], DISPLAY_FD_IN_CHILD);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string fdText = std::to_string(DISPLAY_FD_IN_CHILD);
  std::vector<std::string> args{XVFB_PATH, "-displayfd", fdText, "-screen", "0", "640x800x24", "-nolisten", "tcp",
                                "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, XVFB_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    pid_ = -1;
    return std::string("cannot start Xvfb: ") + std::strerror(spawned);
  }

  // Xvfb writes its display number and a line feed once it accepts connections.
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  while (number.empty() || number.back() != '\n') {
    if (poll(&readable, 1, START_TIMEOUT_MS) <= 0) break;
    char buffer[16];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n') return "Xvfb did not report a display";
  number.pop_back();
  display_ = ":" + number;
  return {};
}

XvfbServer::~XvfbServer() { Stop(); }

void XvfbServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace frontend_test
