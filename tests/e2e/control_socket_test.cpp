// The automation socket of the real program: one program per socket path, the socket file gone
// when its program is, and requests too big for the analyzer cut before they reach it.
#include "support/analyzer_process.h"
#include "support/pseudo_terminal.h"
#include "support/ui_targets.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// One request on a connection of its own, as a new client would send it; null when nobody answers.
json AskAfresh(const fs::path& socketPath, const json& request) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
  if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
    while (recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
  }
  close(fd);
  return json::parse(answer, nullptr, false);
}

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

  PseudoTerminal otherBoard;
  const auto second = RunProgram(ProgramPath("kq3"),
                                 {"--headless", "--control", socketPath.string(), "--root",
                                  (folder_.Path() / "second").string(), "--audio", "none", "--port",
                                  otherBoard.DevicePath()},
                                 10000);
  EXPECT_EQ(second.exitCode, 2) << second.err;
  ASSERT_FALSE(second.err.empty());
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
  EXPECT_NE(second.err.find("--control"), std::string::npos) << second.err;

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
    ASSERT_TRUE(killed.SendSignal(SIGKILL));
    killed.WaitForExit(10000);
  }
  ASSERT_TRUE(Exists(socketPath)) << "a killed run leaves its socket file behind";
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

}  // namespace
