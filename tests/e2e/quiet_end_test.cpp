// A run in which nothing went wrong ends without a word: kq3 --headless --demo started from a real
// terminal (a pseudo-terminal whose other side the test holds, as a terminal emulator would) and
// ended by Ctrl-C typed on that terminal, by SIGTERM or by the automation's quit says nothing about
// the board on its standard error, and nothing about sound it was not asked to play.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/analyzer_process.h"
#include "support/polling.h"

namespace {

using nlohmann::json;

constexpr char kCtrlC = '\x03';

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One request on a fresh connection to the automation socket; null when nobody answers.
json AskOnce(const std::filesystem::path& socketPath, const json& request) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  json answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string line = request.dump() + "\n";
    std::string reply;
    char c = 0;
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
      while (recv(fd, &c, 1, 0) == 1 && c != '\n') reply += c;
      answer = json::parse(reply, nullptr, false);
    }
  }
  close(fd);
  return answer;
}

// kq3 in a session of its own, with the pseudo-terminal as its controlling terminal and its
// standard input and output; standard error goes to a file.
class ProgramOnATerminal {
 public:
  ProgramOnATerminal(const std::filesystem::path& errPath, std::vector<std::string> args) : errPath_(errPath) {
    const std::string program = kq3test::ProgramPath("kq3").string();
    args.insert(args.begin(), program);
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, STDERR_FILENO);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (terminal_ >= 0) fcntl(terminal_, F_SETFL, O_NONBLOCK);
  }
  ~ProgramOnATerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  ProgramOnATerminal(const ProgramOnATerminal&) = delete;
  ProgramOnATerminal& operator=(const ProgramOnATerminal&) = delete;

  bool Started() const { return pid_ > 0 && terminal_ >= 0; }
  // A key typed on the terminal: the terminal's line discipline turns Ctrl-C into SIGINT for the
  // terminal's foreground process group, as a shell's job is.
  bool Type(char c) { return write(terminal_, &c, 1) == 1; }
  bool Signal(int signal) { return kill(pid_, signal) == 0; }
  // The exit code once it ended, or -1 after the time-out. What it writes on the terminal is read
  // meanwhile, so that it never waits on a full one.
  int WaitForExit(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      while (read(terminal_, buffer, sizeof buffer) > 0) {
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string Stderr() const { return ReadAll(errPath_); }

 private:
  std::filesystem::path errPath_;
  int terminal_ = -1;
  pid_t pid_ = -1;
};

enum class End { CtrlC, Sigterm, Quit };

class QuietEnd : public testing::TestWithParam<End> {};

TEST_P(QuietEnd, OurOwnEndSaysNothingAboutTheBoardOrTheSound) {
  kq3test::TempFolder folder;
  const std::filesystem::path socket = folder.Path() / "kq3.sock";
  ProgramOnATerminal program(folder.Path() / "stderr", {"--headless", "--demo", "--root",
                                                        (folder.Path() / "root").string(), "--control",
                                                        socket.string()});
  ASSERT_TRUE(program.Started());
  // Running, with the virtual board's handshake done: the board is there to be lost.
  ASSERT_TRUE(kq3test::Eventually([&] {
    const json state = AskOnce(socket, {{"cmd", "state"}});
    return state.is_object() && state["receiver"].value("firmwareVersion", "0.00") != "0.00";
  })) << program.Stderr();
  switch (GetParam()) {
    case End::CtrlC: ASSERT_TRUE(program.Type(kCtrlC)); break;
    case End::Sigterm: ASSERT_TRUE(program.Signal(SIGTERM)); break;
    case End::Quit: ASSERT_EQ(AskOnce(socket, {{"cmd", "quit"}}).value("ok", false), true); break;
  }
  EXPECT_EQ(program.WaitForExit(15000), 0);
  EXPECT_EQ(program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, QuietEnd, testing::Values(End::CtrlC, End::Sigterm, End::Quit),
                         [](const testing::TestParamInfo<End>& end) {
                           return std::string(end.param == End::CtrlC    ? "CtrlC"
                                              : end.param == End::Sigterm ? "Sigterm"
                                                                          : "Quit");
                         });

}  // namespace
