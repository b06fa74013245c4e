// The real program over a root folder whose files someone replaced by things that never end or
// never answer: a FIFO as the click file, which the click thread reads at start-up, and the list
// files linked to /dev/zero, which the security screen's Retrieve reads, and a FIFO as the capture
// log, which every flush would open. The program reports what it cannot use, keeps answering, and
// quits at once.
//
// The requests that a hung program would never answer go over a connection of the test's own with
// a deadline, so such a program fails the test instead of hanging it.
#include "support/analyzer_process.h"
#include "support/polling.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

using kq3test::AnalyzerProcess;
using kq3test::TempFolder;
using nlohmann::json;

using kq3test::AP_LIST_PICTURE_TAP;
using kq3test::COMMAND_MAIN_MENU;
using kq3test::CONTROL_ENABLE_LOG;
using kq3test::CONTROL_RETRIEVE_LISTS;
using kq3test::SECURITY_PICTURE_TAP;
using kq3test::SPLASH_TAP;
// Generous: a program that quits promptly takes a small part of it even on a loaded machine.
constexpr int kQuitDeadlineMs = 2000;
constexpr int kAnswerDeadlineMs = 10000;

constexpr char kScenario[] = R"({
  "name": "one access point",
  "board": {"firmware": "3.61", "serial": "VB0042"},
  "accessPoints": [{"mac": "02:1a:2b:00:01:01", "ssid": "CORP", "channel": 6, "levelDbm": -50}]
})";

// A connection to the program's automation socket that gives up on an answer after a deadline.
class DeadlineClient {
 public:
  explicit DeadlineClient(const std::filesystem::path& socketPath) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      close(fd_);
      fd_ = -1;
    }
    EXPECT_GE(fd_, 0) << "cannot connect to " << socketPath;
  }
  ~DeadlineClient() {
    if (fd_ >= 0) close(fd_);
  }
  DeadlineClient(const DeadlineClient&) = delete;
  DeadlineClient& operator=(const DeadlineClient&) = delete;

  // The answer, or nothing when none came by the deadline.
  std::optional<json> Ask(const json& request, int deadlineMs) {
    if (fd_ < 0) return std::nullopt;
    const std::string line = request.dump() + "\n";
    if (send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::string received;
    for (;;) {
      if (const auto newline = received.find('\n'); newline != std::string::npos)
        return json::parse(received.substr(0, newline), nullptr, false);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return std::nullopt;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
};

class RootFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Root() / "windows");
    std::ofstream(ScenarioPath()) << kScenario;
  }
  std::filesystem::path Root() const { return folder_.Path() / "root"; }
  std::filesystem::path ScenarioPath() const { return folder_.Path() / "one.json"; }

  static void Do(AnalyzerProcess& analyzer, const json& request) {
    const json answer = analyzer.Ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    EXPECT_TRUE(analyzer.Idle(8000)) << request.dump();
  }

  // The quit request answered and the program gone, both within one quit deadline.
  static void ExpectQuitsPromptly(AnalyzerProcess& analyzer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuitDeadlineMs);
    DeadlineClient client(analyzer.SocketPath());
    const std::optional<json> answer = client.Ask({{"cmd", "quit"}}, kQuitDeadlineMs);
    EXPECT_TRUE(answer.has_value()) << "quit was not answered";
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_EQ(analyzer.WaitForExit(std::max(0, static_cast<int>(left.count()))), 0)
        << "the program did not end by itself";
    // In the sanitizer builds the program reports what it found on its standard error.
    EXPECT_EQ(analyzer.Stderr().find("Sanitizer"), std::string::npos) << analyzer.Stderr();
  }

  TempFolder folder_;
};

TEST_F(RootFiles, AFifoAsTheClickFileIsReportedAndQuitEndsAtOnce) {
  ASSERT_EQ(mkfifo((Root() / "windows" / "spike.wav").c_str(), 0600), 0);
  AnalyzerProcess analyzer(Root(), {"--demo", ScenarioPath().string()});
  ASSERT_TRUE(analyzer.Started());

  // The click thread cannot use the file and says so, as for any file it cannot open.
  const json boxes = analyzer.WaitForDialogs(1, kAnswerDeadlineMs);
  EXPECT_EQ(boxes.size(), 1u) << "the click thread never reported the click file";
  if (boxes.size() == 1) {
    EXPECT_EQ(boxes[0]["text"], "Unable to open geiger file");
    EXPECT_EQ(boxes[0]["caption"], "File I/O Error");
    Do(analyzer, {{"cmd", "answer"}, {"button", "OK"}});
  }

  ExpectQuitsPromptly(analyzer);
}

TEST_F(RootFiles, ListFilesLinkedToAnEndlessDeviceReadAsNoFilesAndQuitEndsAtOnce) {
  std::ofstream(Root() / "windows" / "spike.wav");  // an empty click file: one box, then no click thread
  std::filesystem::create_symlink("/dev/zero", Root() / "auth.lst");
  std::filesystem::create_symlink("/dev/zero", Root() / "unauth.lst");
  AnalyzerProcess analyzer(Root(), {"--demo", ScenarioPath().string()});
  ASSERT_TRUE(analyzer.Started());
  ASSERT_EQ(analyzer.WaitForDialogs(1, kAnswerDeadlineMs).size(), 1u);
  Do(analyzer, {{"cmd", "answer"}, {"button", "OK"}});

  Do(analyzer, {{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}});
  Do(analyzer, {{"cmd", "tap"}, {"x", SECURITY_PICTURE_TAP.x}, {"y", SECURITY_PICTURE_TAP.y}});
  ASSERT_EQ(analyzer.Ask({{"cmd", "state"}})["view"], "Security");

  DeadlineClient client(analyzer.SocketPath());
  const std::optional<json> retrieved = client.Ask({{"cmd", "control"}, {"id", CONTROL_RETRIEVE_LISTS}}, kAnswerDeadlineMs);
  ASSERT_TRUE(retrieved.has_value()) << "Retrieve never came back";
  EXPECT_EQ((*retrieved)["ok"], true) << retrieved->dump();
  const std::optional<json> state = client.Ask({{"cmd", "state"}}, kAnswerDeadlineMs);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ((*state)["view"], "Security");
  EXPECT_EQ((*state)["authList"], json::array());
  EXPECT_EQ((*state)["unauthList"], json::array());

  ExpectQuitsPromptly(analyzer);
}

// With logging on, the user-interface thread flushes the log whenever the board has sent enough.
// A FIFO at the log's name would have it wait for a reader for good: the screens frozen, requests
// unanswered, quit never ending. It is refused instead, said once on stderr, and the program goes on.
TEST_F(RootFiles, AFifoAsTheCaptureLogIsRefusedAndQuitEndsAtOnce) {
  const auto root = folder_.Path() / "fresh-root";  // made by the program, with its click file
  AnalyzerProcess analyzer(root, {"--demo"});
  ASSERT_TRUE(analyzer.Started());
  const auto log = root / "LOG.KQ3";
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);

  Do(analyzer, {{"cmd", "tap"}, {"x", SPLASH_TAP.x}, {"y", SPLASH_TAP.y}});
  Do(analyzer, {{"cmd", "key"}, {"key", "RIGHT"}});  // the options screen
  Do(analyzer, {{"cmd", "control"}, {"id", CONTROL_ENABLE_LOG}});
  Do(analyzer, {{"cmd", "command"}, {"id", COMMAND_MAIN_MENU}});
  Do(analyzer, {{"cmd", "tap"}, {"x", AP_LIST_PICTURE_TAP.x}, {"y", AP_LIST_PICTURE_TAP.y}});  // the board scanning
  const std::string refusal = "kq3: " + log.string() + " is not a regular file; the capture log is not written into it\n";
  EXPECT_TRUE(kq3test::Eventually([&] { return analyzer.Stderr().find(refusal) != std::string::npos; }))
      << "no flush was refused: " << analyzer.Stderr();

  DeadlineClient client(analyzer.SocketPath());
  for (int ask = 0; ask < 3; ++ask) {
    const std::optional<json> state = client.Ask({{"cmd", "state"}}, kAnswerDeadlineMs);
    ASSERT_TRUE(state.has_value()) << "the program stopped answering";
    EXPECT_EQ((*state)["receiver"]["logEnabled"], 1);
  }
  EXPECT_EQ(std::filesystem::symlink_status(log).type(), std::filesystem::file_type::fifo);
  const std::string said = analyzer.Stderr();
  EXPECT_EQ(said.find(refusal), said.rfind(refusal)) << "the refusal is said once, not at every flush";

  ExpectQuitsPromptly(analyzer);
}

}  // namespace
