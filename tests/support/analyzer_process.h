// Runs the real analyzer program headless for an end-to-end test and talks to it over its
// automation socket, the way an outside checker does.
#pragma once

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kq3test {

// A folder under /tmp (or under `parent`) that is removed with everything in it at the end of the
// test.
class TempFolder {
 public:
  explicit TempFolder(const std::filesystem::path& parent = "/tmp");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The program in the build's bin folder, by name.
std::filesystem::path ProgramPath(const std::string& name);

// Who the program runs as. Root passes every permission check, so a test about a folder the program
// may not write has it run as an unprivileged user when the test itself runs as root.
enum class RunAs { TestUser, Unprivileged };

// The user and group a RunAs::Unprivileged program gets when the test runs as root: nobody.
inline constexpr uid_t UNPRIVILEGED_ID = 65534;

// True when a RunAs::Unprivileged program can be started: the test is not root, or nobody can
// reach and run the named programs (a build under a private folder cannot be).
bool UnprivilegedUserCanRun(const std::vector<std::filesystem::path>& programs);

// Makes a folder or file the RunAs::Unprivileged program's own; nothing when the test is not root.
void HandToUnprivilegedUser(const std::filesystem::path& path);

// How the program shows its display: off-screen, or in its window on the display that DISPLAY
// names (an Xvfb server the test started).
enum class ShownIn { Headless, Window };

class AnalyzerProcess {
 public:
  // Starts `kq3 --headless --control <socket> --root <root> --audio none` plus extra arguments
  // (without --headless when shownIn is Window) and waits until the socket answers. Failures are
  // reported with GoogleTest's ADD_FAILURE. A RunAs::Unprivileged program needs the root's parent
  // folder to be its own. `program` is the build's kq3 unless another is named (an installed one).
  // `stdinFd` becomes its standard input (/dev/null when -1): `--radio "--pcap -"` reads it.
  AnalyzerProcess(const std::filesystem::path& root, std::vector<std::string> extraArgs,
                  RunAs runAs = RunAs::TestUser, const std::filesystem::path& program = {},
                  ShownIn shownIn = ShownIn::Headless, int stdinFd = -1);
  // Quits the program (quit request, then SIGKILL if it hangs) and reaps it.
  ~AnalyzerProcess();
  AnalyzerProcess(const AnalyzerProcess&) = delete;
  AnalyzerProcess& operator=(const AnalyzerProcess&) = delete;

  bool Started() const { return fd_ >= 0; }

  // One request, one answer; a null json when the connection is gone.
  nlohmann::json Ask(const nlohmann::json& request);
  // A request whose answer is not waited for (the program may not be ready to give it); false
  // when the connection is gone.
  bool Send(const nlohmann::json& request);
  // Waits until the queue is empty and every repaint is done.
  bool Idle(int timeoutMs = 5000);
  // A request that must be answered "ok", then Idle: the program has acted on it and repainted.
  // Either failing fails the test (not fatally); the answer is returned all the same.
  nlohmann::json Do(const nlohmann::json& request, int idleTimeoutMs = 8000);
  // Polls the open message boxes until at least count are open; the last answer's list.
  nlohmann::json WaitForDialogs(std::size_t count, int timeoutMs = 8000);
  // Asks the program to quit and returns its exit code (-1 when it had to be killed).
  int Quit(int timeoutMs = 10000);
  // Waits for the program to end by itself; its exit code, or -1 after the time-out.
  int WaitForExit(int timeoutMs);
  // Sends the program a signal, as a user's kill or Ctrl-C would; false when it is gone.
  bool SendSignal(int signal);
  // What the program wrote on its standard error so far.
  std::string Stderr() const;
  // The program's process id while it runs, else -1.
  pid_t Pid() const { return pid_; }

  const std::filesystem::path& SocketPath() const { return socketPath_; }

 private:
  bool Connect(int timeoutMs);

  std::filesystem::path socketPath_;
  std::filesystem::path stderrPath_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
  int exitCode_ = -1;
};

// Runs a program to its end with the given arguments; its exit code and what it printed.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args, int timeoutMs = 20000);

// A program running beside the test (the virtual board, mostly): standard input from /dev/null,
// standard output into `outFd` (/dev/null when -1), standard error the test's. It is ended with
// SIGTERM and reaped when the object goes, and killed if the test dies first.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::filesystem::path& program, const std::vector<std::string>& args, int outFd = -1);
  ~BackgroundProgram() { Stop(); }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // False when the program could not be started, or after Stop.
  bool Running() const { return pid_ > 0; }
  // Sends `signal` and waits for the program's end.
  void Stop(int signal = SIGTERM);

 private:
  pid_t pid_ = -1;
};

}  // namespace kq3test
