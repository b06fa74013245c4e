/*
 * Runs programs as child processes for the tests and collects their exit codes and output. Every
 * start goes through one fork-and-exec helper, and waiting with a time-out goes through one
 * polling helper. The analyzer is started with a control socket, connected to as soon as it
 * listens, and then driven with one JSON text per line in each direction. A process id is kept
 * only until its child has been reaped and is then set to -1, so no later call can signal an
 * unrelated process that got the same number.
 */
#include "support/analyzer_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kq3test {
namespace {

using Clock = std::chrono::steady_clock;

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A death by signal is reported as shells do: SIGKILL, number 9, gives 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Waits for the child up to timeoutMs; its exit code, or nothing while it still runs.
std::optional<int> Reap(pid_t pid, int timeoutMs) {
  // The child is looked at before the deadline is, so a time-out of 0 still makes one check
  // without sleeping.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return DecodeStatus(status);
    // There is no such child to wait for, for example because it was already reaped. An
    // interrupted call is simply tried again until the deadline.
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool TestRunsAsRoot() { return geteuid() == 0; }

// In a child: gives up root for the unprivileged user. False when that failed.
bool BecomeUnprivileged() {
  // The order matters: the groups can only be changed while the process is still root, so the user
  // id goes last.
  return setgroups(0, nullptr) == 0 && setgid(UNPRIVILEGED_ID) == 0 && setuid(UNPRIVILEGED_ID) == 0;
}

// Starts the program with standard input from /dev/null. It is killed when the test dies, and its
// standard output never stays tied to the test's, so a crashed test leaves no program behind and
// no test runner waiting for one.
pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& args, int outFd, int errFd,
            RunAs runAs = RunAs::TestUser, int inFd = -1) {
  // The argument list is complete before the fork, because in the child of a threaded process
  // allocating memory can hang on a lock another thread held. argv points into these strings, so
  // they must not change after it is filled.
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;  // the test, or -1
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the test ended before the line above took effect
  const int devNull = open("/dev/null", O_RDWR);
  // dup2 copies lose the close-on-exec flag, so files the callers opened with O_CLOEXEC reach the
  // program only as its standard streams.
  dup2(inFd >= 0 ? inFd : devNull, STDIN_FILENO);
  dup2(outFd >= 0 ? outFd : devNull, STDOUT_FILENO);
  if (errFd >= 0) dup2(errFd, STDERR_FILENO);
  // Failures from here on happen in the child: the caller has a valid pid and learns of them only
  // by the exit code, 126 for this step and 127 when the program cannot be executed.
  if (runAs == RunAs::Unprivileged && TestRunsAsRoot() && !BecomeUnprivileged()) _exit(126);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool UnprivilegedUserCanRun(const std::vector<std::filesystem::path>& programs) {
  if (!TestRunsAsRoot()) return true;
  // Tried out in a child, because a process that has given up root this way cannot get it back and
  // the test still needs it.
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!BecomeUnprivileged()) _exit(1);
    for (const auto& program : programs)
      if (access(program.c_str(), X_OK) != 0) _exit(1);
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void HandToUnprivilegedUser(const std::filesystem::path& path) {
  if (TestRunsAsRoot() && chown(path.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID) != 0)
    ADD_FAILURE() << "cannot hand " << path << " to the unprivileged user: " << std::strerror(errno);
}

TempFolder::TempFolder(const std::filesystem::path& parent) {
  std::string name = (parent / "kq3-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself. If it fails, path_ stays empty and the
  // destructor removes nothing.
  if (mkdtemp(name.data())) path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ProgramPath(const std::string& name) {
  return std::filesystem::path(KQ3_BINARY_DIR) / "bin" / name;
}

AnalyzerProcess::AnalyzerProcess(const std::filesystem::path& root, std::vector<std::string> extraArgs, RunAs runAs,
                                 const std::filesystem::path& program, ShownIn shownIn, int stdinFd) {
  const std::filesystem::path analyzer = program.empty() ? ProgramPath("kq3") : program;
  // Socket and error file lie beside the root, not in it: /tmp/a/root gets /tmp/a/root.sock and
  // /tmp/a/root.stderr.
  socketPath_ = root.parent_path() / (root.filename().string() + ".sock");
  stderrPath_ = root.parent_path() / (root.filename().string() + ".stderr");
  std::vector<std::string> args = {"--control", socketPath_.string(), "--root", root.string(), "--audio", "none"};
  if (shownIn == ShownIn::Headless) args.insert(args.begin(), "--headless");
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // Opened by the test before the child changes its user, so an unprivileged program can write to
  // it although the file belongs to the test's user.
  const int errFd = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = Spawn(analyzer, args, -1, errFd, runAs, stdinFd);
  if (errFd >= 0) close(errFd);
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start " << analyzer;
    return;
  }
  if (!Connect(15000)) ADD_FAILURE() << "the analyzer's control socket did not answer; stderr: " << Stderr();
}

AnalyzerProcess::~AnalyzerProcess() {
  // Has to come before the socket is closed, since the quit request goes through it.
  if (pid_ > 0) Quit();
  if (fd_ >= 0) close(fd_);
  std::error_code ec;
  std::filesystem::remove(stderrPath_, ec);
}

bool AnalyzerProcess::Connect(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    // Checked in every round, so a program that fails at its start ends the wait at once. Its exit
    // code is kept for a later Quit or WaitForExit.
    if (auto code = Reap(pid_, 0)) {
      exitCode_ = *code;
      pid_ = -1;
      return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to fit sun_path, which is 108 bytes on Linux with the closing zero.
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath_.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
      fd_ = fd;
      return true;
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool AnalyzerProcess::Send(const nlohmann::json& request) {
  if (fd_ < 0) return false;
  const std::string line = request.dump() + "\n";
  // Without MSG_NOSIGNAL, writing to a program that has gone would end the test with SIGPIPE
  // instead of returning false.
  return send(fd_, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

nlohmann::json AnalyzerProcess::Ask(const nlohmann::json& request) {
  if (!Send(request)) return nullptr;
  for (;;) {
    // One recv can bring part of an answer or more than one, so whatever follows the newline stays
    // in pending_ for the next call. Answers are matched to requests by order alone: a late answer
    // to an earlier Send would be returned here first.
    if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
      const std::string answer = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      // With exceptions off, text that is not JSON gives a discarded value, which is neither null
      // nor an object.
      return nlohmann::json::parse(answer, nullptr, false);
    }
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

nlohmann::json AnalyzerProcess::Do(const nlohmann::json& request, int idleTimeoutMs) {
  const nlohmann::json answer = Ask(request);
  EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
  EXPECT_TRUE(Idle(idleTimeoutMs)) << request.dump();
  return answer;
}

bool AnalyzerProcess::Idle(int timeoutMs) {
  const auto answer = Ask({{"cmd", "idle"}, {"timeout_ms", timeoutMs}});
  // The program does the waiting. The type is checked first because value() throws on anything but
  // an object.
  return answer.is_object() && answer.value("ok", false);
}

nlohmann::json AnalyzerProcess::WaitForDialogs(std::size_t count, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  nlohmann::json dialogs = nlohmann::json::array();
  while (Clock::now() < deadline) {
    const auto answer = Ask({{"cmd", "dialogs"}});
    if (!answer.is_object()) break;
    dialogs = answer.value("dialogs", nlohmann::json::array());
    // On a time-out the list is returned as it is, so the caller has to check its size. A count of
    // 0 is met by the first answer.
    if (dialogs.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return dialogs;
}

int AnalyzerProcess::Quit(int timeoutMs) {
  if (pid_ <= 0) return exitCode_;
  // The answer is ignored, as the program may close the connection before giving one.
  Ask({{"cmd", "quit"}});
  return WaitForExit(timeoutMs);
}

int AnalyzerProcess::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) return exitCode_;
  if (auto code = Reap(pid_, timeoutMs)) {
    exitCode_ = *code;
  } else {
    kill(pid_, SIGKILL);
    // The killed child must still be reaped, or it would stay as a zombie.
    Reap(pid_, 5000);
    exitCode_ = -1;
  }
  pid_ = -1;
  return exitCode_;
}

// The check on pid_ matters beyond a finished program: kill with -1 would signal every process the
// test may reach.
bool AnalyzerProcess::SendSignal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

std::string AnalyzerProcess::Stderr() const { return ReadFile(stderrPath_); }

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args, int timeoutMs) {
  RunResult result;
  TempFolder folder;
  // Files rather than pipes: the output is read only after the end, and a full pipe would block
  // the program until the time-out. After a time-out exitCode stays -1 and the output written so
  // far is returned.
  const auto outPath = folder.Path() / "out", errPath = folder.Path() / "err";
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn(program, args, outFd, errFd);
  close(outFd);
  close(errFd);
  if (pid < 0) return result;
  if (auto code = Reap(pid, timeoutMs)) {
    result.exitCode = *code;
  } else {
    kill(pid, SIGKILL);
    Reap(pid, 5000);
  }
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     int outFd)
    : pid_(Spawn(program, args, outFd, -1)) {}

void BackgroundProgram::Stop(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  // Waits without a limit, so the signal has to be one that ends the program.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace kq3test
