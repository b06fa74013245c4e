// The automation socket of the real program: one program per socket path, the socket file gone
// when its program is, requests too big for the analyzer cut before they reach it, and thousands
// of idle clients, or more than the descriptor limit allows, costing the program neither its
// answers nor its capture log.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kq3test::AnalyzerProcess;
using kq3test::ProgramPath;
using kq3test::PseudoTerminal;
using kq3test::RunProgram;
using kq3test::TempFolder;
using nlohmann::json;
namespace fs = std::filesystem;

using kq3test::CONTROL_AUTH_ENTRY;
using kq3test::SECURITY_PICTURE_TAP;
using kq3test::SPLASH_TAP;
constexpr std::size_t kEditBoxHolds = 30000;

// One request on a connection of its own, as a new client would send it; null when nobody answers
// (within a generous deadline, so that a program that never answers fails the test, not hangs it).
json AskAfresh(const fs::path& socketPath, const json& request) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval deadline{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return nullptr;
  }
  const std::string line = request.dump() + "\n";
  std::string answer;
  char c = 0;
  // A program that turns the client away may have said so and closed before the request went out
  // (the send then fails): what it said is read all the same, as any client would.
  [[maybe_unused]] const ssize_t sent = send(fd, line.data(), line.size(), MSG_NOSIGNAL);
  while (recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
  close(fd);
  return json::parse(answer, nullptr, false);
}

// symlink_status looks at the entry itself, so even a link with no target counts as left behind.
bool Exists(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

class ControlSocket : public ::testing::Test {
 protected:
  TempFolder folder_;
  PseudoTerminal board_;
};

TEST_F(ControlSocket, ASecondProgramOnTheSamePathIsRefusedAndTheFirstGoesOn) {
  AnalyzerProcess first(folder_.Path() / "first", {"--port", board_.DevicePath()});
  ASSERT_TRUE(first.Started());
  const fs::path socketPath = first.SocketPath();

  // The second program gets its own board and root, so the socket path is the only thing the two
  // compete for.
  PseudoTerminal otherBoard;
  const auto second = RunProgram(ProgramPath("kq3"),
                                 {"--headless", "--control", socketPath.string(), "--root",
                                  (folder_.Path() / "second").string(), "--audio", "none", "--port",
                                  otherBoard.DevicePath()},
                                 10000);
  EXPECT_EQ(second.exitCode, 2) << second.err;
  // Must come before the one-line check: for empty text size() - 1 wraps round to npos, which is
  // also what find returns, and the check would pass.
  ASSERT_FALSE(second.err.empty());
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
  EXPECT_NE(second.err.find("--control"), std::string::npos) << second.err;

  // A new connection has to go through the path, so an answer shows that the refused program
  // neither removed nor took over the socket file.
  const json state = AskAfresh(socketPath, {{"cmd", "state"}});
  ASSERT_TRUE(state.is_object()) << "the first program no longer answers on its socket";
  EXPECT_EQ(state["ok"], true);
  EXPECT_EQ(first.Quit(), 0);
  EXPECT_FALSE(Exists(socketPath));
}

TEST_F(ControlSocket, TheSocketOfAKilledRunIsReplaced) {
  const fs::path root = folder_.Path() / "root";
  fs::path socketPath;
  {
    AnalyzerProcess killed(root, {"--port", board_.DevicePath()});
    ASSERT_TRUE(killed.Started());
    socketPath = killed.SocketPath();
    // SIGKILL cannot be caught, so no clean-up code of the program runs and the socket file stays.
    ASSERT_TRUE(killed.SendSignal(SIGKILL));
    killed.WaitForExit(10000);
  }
  // Without a leftover file the next start would have nothing to replace and the test would prove
  // nothing.
  ASSERT_TRUE(Exists(socketPath)) << "a killed run leaves its socket file behind";
  // The same root is used again because the checks below expect the new program at the old socket
  // path.
  AnalyzerProcess next(root, {"--port", board_.DevicePath()});
  ASSERT_TRUE(next.Started()) << next.Stderr();
  EXPECT_EQ(AskAfresh(socketPath, {{"cmd", "state"}})["ok"], true);
  EXPECT_EQ(next.Quit(), 0);
  EXPECT_FALSE(Exists(socketPath));
}

// Each typed character is a message to the focused box; far more than it holds must not keep the
// analyzer busy with characters that cannot go in.
TEST_F(ControlSocket, TextBeyondWhatTheBoxHoldsIsCutBeforeItIsTyped) {
  AnalyzerProcess analyzer(folder_.Path() / "root", {"--port", board_.DevicePath()});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_TRUE(analyzer.Idle(8000));
  for (const gdi::Point tap : {SPLASH_TAP, SECURITY_PICTURE_TAP}) {
    ASSERT_EQ(analyzer.Ask({{"cmd", "tap"}, {"x", tap.x}, {"y", tap.y}})["ok"], true);
    ASSERT_TRUE(analyzer.Idle(8000));
  }
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Security");
  ASSERT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", CONTROL_AUTH_ENTRY}})["ok"], true);

  const std::string huge(900 * 1000, 'A');
  const json typed = analyzer.Ask({{"cmd", "text"}, {"text", huge}});
  EXPECT_EQ(typed["ok"], true) << typed.dump().substr(0, 200);
  EXPECT_TRUE(analyzer.Idle()) << "still typing after the idle request's usual wait";

  const json controls = analyzer.Ask({{"cmd", "controls"}});
  std::size_t held = 0;
  bool found = false;
  for (const json& c : controls["controls"]) {
    if (c["id"] != CONTROL_AUTH_ENTRY) continue;
    found = true;
    held = c["text"].get<std::string>().size();
  }
  ASSERT_TRUE(found) << controls.dump().substr(0, 400);
  EXPECT_EQ(held, kEditBoxHolds);
  EXPECT_EQ(analyzer.Ask({{"cmd", "state"}})["ok"], true);
  EXPECT_EQ(analyzer.Quit(), 0);
}

// A connection of the test's own that says nothing; -1 when it cannot be made.
int ConnectIdle(const fs::path& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath.c_str());
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// What a connection has been sent so far and whether it has been hung up on, without waiting.
struct Heard {
  std::string said;
  bool hungUp = false;
};
Heard HeardOn(int fd) {
  Heard heard;
  char buffer[512];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      heard.said.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    heard.hungUp = n == 0;
    return heard;
  }
}

// A number from the program's /proc status file ("Threads:"), or -1.
long ProcStatus(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// How many of the program's threads have that name.
long ThreadsNamed(pid_t pid, const std::string& name) {
  long count = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) ++count;
  }
  return count;
}

// The processor time in clock ticks that the program's thread of that name has used; -1 when
// it has no thread of that name.
long ThreadTicks(pid_t pid, const std::string& name) {
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm != name) continue;
    std::string stat;
    std::getline(std::ifstream(task.path() / "stat"), stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::stol(field);
      if (i == 15) system = std::stol(field);
    }
    return user + system;
  }
  return -1;
}

bool SetDescriptorLimit(pid_t pid, rlim_t soft) {
  rlimit limit{};
  if (prlimit(pid, RLIMIT_NOFILE, nullptr, &limit) != 0 || limit.rlim_max < soft) return false;
  limit.rlim_cur = soft;
  return prlimit(pid, RLIMIT_NOFILE, &limit, nullptr) == 0;
}

std::uintmax_t LogSize(const fs::path& log) {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(log, ignored);
  return ignored ? 0 : size;
}

// Clients that connect and then say nothing, as a crashed or forgetful checker leaves them:
// first more than a low descriptor limit allows, then two thousand under a generous one. Those
// the program cannot hold are told so and disconnected; it never spins on them, its capture log
// goes on being written, a new client is answered as soon as there is room, and no idle client
// costs it a thread.
TEST_F(ControlSocket, IdleClientsBeyondTheLimitAreTurnedAwayAndTheProgramGoesOn) {
  constexpr int kIdleUnderLowLimit = 300;
  constexpr rlim_t kLowLimit = 256;
  constexpr int kIdleClients = 2000;
  constexpr rlim_t kEnoughDescriptors = 4096;
  constexpr std::uintmax_t kFlushThreshold = 4096;
  constexpr long kMaxWorkers = 16;
  const std::string kWorkerThread = "kq3-ctl-worker";
  using kq3test::AP_LIST_PICTURE_TAP;
  using kq3test::SPLASH_TAP;
  ASSERT_TRUE(SetDescriptorLimit(0, kEnoughDescriptors)) << "this test needs " << kEnoughDescriptors << " descriptors";

  const fs::path root = folder_.Path() / "root";
  AnalyzerProcess analyzer(root, {"--demo"});
  ASSERT_TRUE(analyzer.Started());
  const pid_t pid = analyzer.Pid();
  for (const json& request : {json{{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}},
                              json{{"cmd", "key"}, {"key", "RIGHT"}},  // the options screen
                              json{{"cmd", "control"}, {"id", kq3test::CONTROL_ENABLE_LOG}},
                              json{{"cmd", "command"}, {"id", kq3test::COMMAND_MAIN_MENU}},
                              json{{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}}}) {
    ASSERT_EQ(analyzer.Ask(request)["ok"], true) << request.dump();
    ASSERT_TRUE(analyzer.Idle(8000));
  }
  // Counted once the program has answered, so after its start-up pause, when the last of its own
  // threads (infrared link, clicks) have come; the control server's workers come and go with work.
  const auto threadsBesideWorkers = [&] { return ProcStatus(pid, "Threads") - ThreadsNamed(pid, kWorkerThread); };
  const long threadsAtRest = threadsBesideWorkers();
  const fs::path log = root / "LOG.KQ3";
  const auto logGrows = [&] {
    const std::uintmax_t from = LogSize(log);
    return kq3test::Eventually([&] { return LogSize(log) > from + kFlushThreshold; });
  };
  ASSERT_TRUE(logGrows()) << "the log is not being written";

  // Under a low limit, the clients the program can hold and one line each for the rest.
  ASSERT_TRUE(SetDescriptorLimit(pid, kLowLimit));
  std::vector<int> idle;
  for (int i = 0; i < kIdleUnderLowLimit; ++i) {
    idle.push_back(ConnectIdle(analyzer.SocketPath()));
    ASSERT_GE(idle.back(), 0) << i;
  }
  const json turnedAway = {{"ok", false}, {"error", "too many clients are connected; try again later"}};
  EXPECT_EQ(AskAfresh(analyzer.SocketPath(), {{"cmd", "state"}}), turnedAway);  // behind all of them
  int held = 0;
  for (int fd : idle) {
    const Heard heard = HeardOn(fd);
    if (heard.said.empty() && !heard.hungUp) {
      ++held;
      continue;
    }
    EXPECT_EQ(json::parse(heard.said, nullptr, false), turnedAway) << heard.said;
    EXPECT_TRUE(heard.hungUp);
  }
  EXPECT_GT(held, 0);
  EXPECT_LT(held, kIdleUnderLowLimit);
  const long ticks = ThreadTicks(pid, "kq3-control");
  ASSERT_GE(ticks, 0) << "no thread watches the control socket";
  EXPECT_TRUE(logGrows()) << "the log stopped while the clients were held";
  EXPECT_LT(ThreadTicks(pid, "kq3-control") - ticks, sysconf(_SC_CLK_TCK) / 2) << "the control socket spins";
  for (int fd : idle) close(fd);
  idle.clear();
  EXPECT_TRUE(kq3test::Eventually([&] { return AskAfresh(analyzer.SocketPath(), {{"cmd", "state"}})["ok"] == true; }))
      << "no room again once the clients left";

  // Two thousand under a generous limit: held, and none costs a thread.
  ASSERT_TRUE(SetDescriptorLimit(pid, kEnoughDescriptors));
  for (int i = 0; i < kIdleClients; ++i) {
    idle.push_back(ConnectIdle(analyzer.SocketPath()));
    ASSERT_GE(idle.back(), 0) << i;
  }
  // The first new client waits behind the two thousand being taken; the next ones beside them.
  // Only a bound against a hang: the latency itself is measured by bench/control.
  for (const char* which : {"behind", "beside"}) {
    const auto asked = std::chrono::steady_clock::now();
    const json state = AskAfresh(analyzer.SocketPath(), {{"cmd", "state"}});
    const auto answeredUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_EQ(state["ok"], true) << which;
    EXPECT_LT(answeredUs, 5'000'000) << which;
    std::printf("a new client's state %s %d idle ones: %lld us\n", which, kIdleClients, static_cast<long long>(answeredUs));
  }
  EXPECT_LE(ThreadsNamed(pid, kWorkerThread), kMaxWorkers) << "the workers outgrew their pool";
  EXPECT_EQ(threadsBesideWorkers(), threadsAtRest) << "a thread per idle client";
  EXPECT_TRUE(logGrows()) << "the log stopped while the clients were held";
  for (int fd : idle) {
    const Heard heard = HeardOn(fd);
    EXPECT_TRUE(heard.said.empty() && !heard.hungUp) << "a client was turned away under the generous limit";
  }
  for (int fd : idle) close(fd);
  EXPECT_EQ(analyzer.Quit(), 0) << analyzer.Stderr();
}

// Programs that wait at a closed gate and are all let go at once: they start as nearly at the
// same moment as the machine allows. Each runs with its own standard error in a file.
class StartingTogether {
 public:
  explicit StartingTogether(const fs::path& folder) : folder_(folder) {
    if (pipe2(gate_, O_CLOEXEC) != 0) ADD_FAILURE() << "cannot make the gate";
  }
  ~StartingTogether() {
    Open();
    for (pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  StartingTogether(const StartingTogether&) = delete;
  StartingTogether& operator=(const StartingTogether&) = delete;

  void Add(const fs::path& program, std::vector<std::string> args) {
    args.insert(args.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path errors = folder_ / ("stderr-" + std::to_string(pids_.size()));
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      const int devNull = open("/dev/null", O_RDWR);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      close(gate_[1]);  // else the gate would never open: this child would hold it shut itself
      char byte;
      while (read(gate_[0], &byte, 1) < 0 && errno == EINTR) {
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    pids_.push_back(pid);
  }

  void Open() {
    if (gate_[1] >= 0) close(gate_[1]);
    gate_[1] = -1;
  }

  // Each program's exit code once it has ended by the deadline; nothing for one still running.
  std::vector<std::optional<int>> EndedBy(std::chrono::steady_clock::time_point deadline) {
    std::vector<std::optional<int>> ended(pids_.size());
    std::size_t left = pids_.size();
    while (left > 1 && std::chrono::steady_clock::now() < deadline) {
      for (std::size_t i = 0; i < pids_.size(); ++i) {
        int status = 0;
        if (ended[i] || waitpid(pids_[i], &status, WNOHANG) != pids_[i]) continue;
        ended[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        --left;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ended;
  }

  // The program's exit code, waiting for it; -1 when it had to be killed.
  int WaitFor(std::size_t i, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
      int status = 0;
      if (waitpid(pids_[i], &status, WNOHANG) == pids_[i]) {
        pids_.erase(pids_.begin() + static_cast<std::ptrdiff_t>(i));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  std::string Stderr(std::size_t i) const {
    std::ifstream in(folder_ / ("stderr-" + std::to_string(i)));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path folder_;
  int gate_[2] = {-1, -1};
  std::vector<pid_t> pids_;
};

// A hundred analyzers started at the same moment on the socket of a run that died: each finds it
// dead, and exactly one may take it. The others say that the path is served and end with code 2;
// the one left answers on the path, and none is left running unreachable.
TEST_F(ControlSocket, OfAHundredStartedAtOnceOnAStaleSocketExactlyOneServes) {
  constexpr int kStarts = 100;
  const fs::path socketPath = folder_.Path() / "control.sock";
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);  // a socket file nobody answers on
  }
  StartingTogether starts(folder_.Path());
  for (int i = 0; i < kStarts; ++i) {
    starts.Add(ProgramPath("kq3"), {"--headless", "--audio", "none", "--control", socketPath.string(), "--root",
                                    (folder_.Path() / ("root-" + std::to_string(i))).string(), "--port",
                                    board_.DevicePath()});
  }
  starts.Open();
  const auto ended = starts.EndedBy(std::chrono::steady_clock::now() + std::chrono::seconds(60));
  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < ended.size(); ++i) {
    if (!ended[i]) {
      running.push_back(i);
      continue;
    }
    EXPECT_EQ(*ended[i], 2) << starts.Stderr(i);
    EXPECT_NE(starts.Stderr(i).find("another program is serving on " + socketPath.string()), std::string::npos)
        << starts.Stderr(i);
  }
  ASSERT_EQ(running.size(), 1u) << "analyzers left running";
  EXPECT_EQ(AskAfresh(socketPath, {{"cmd", "state"}})["ok"], true) << "the one left does not answer on the path";
  EXPECT_EQ(AskAfresh(socketPath, {{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(starts.WaitFor(running[0], 10000), 0) << starts.Stderr(running[0]);
  EXPECT_FALSE(Exists(socketPath));
  EXPECT_FALSE(Exists(fs::path(socketPath.string() + ".lock")));
}

}  // namespace
