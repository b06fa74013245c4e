#include "e2e_faults/virtual_board.h"

#include "support/analyzer_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace faults {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

VirtualBoard::VirtualBoard(const std::filesystem::path& folder, std::vector<std::string> args) {
  const auto out = folder / "board.out";
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  std::string program = kq3test::ProgramPath("kq3-boardsim").string();
  std::vector<char*> argv = {program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  // Its first whole line names its device.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (pid_ > 0 && device_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(out);
    std::string line;
    if (std::getline(in, line) && !in.eof()) {
      device_ = line;
    } else {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
}

VirtualBoard::~VirtualBoard() { Vanish(); }

void VirtualBoard::Vanish() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace faults
