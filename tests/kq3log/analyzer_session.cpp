#include "analyzer_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "log_reader.h"
#include "record_types.h"

extern char** environ;

namespace logtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr unsigned CHECK_BOX_ENABLE_LOG = 1010;

bool HasControl(const json& controls, unsigned id) {
  if (!controls.contains("controls")) return false;
  for (const json& c : controls["controls"]) {
    if (c.value("id", 0u) == id) return true;
  }
  return false;
}

}  // namespace

ReplayingBoard::ReplayingBoard(const fs::path& pcap, const fs::path& link) {
  const std::string program = kq3test::ProgramPath("kq3-boardsim").string();
  std::vector<std::string> args = {program, "--pcap", pcap.string(), "--loop", "--fast", "--unpaced", "--link", link.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && !fs::exists(link) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ReplayingBoard::~ReplayingBoard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void EnableLogging(kq3test::AnalyzerProcess& analyzer) {
  analyzer.Ask({{"cmd", "tap"}, {"x", 120}, {"y", 135}});
  analyzer.Idle();
  analyzer.Ask({{"cmd", "key"}, {"key", "RIGHT"}});
  analyzer.Idle();
  ASSERT_TRUE(HasControl(analyzer.Ask({{"cmd", "controls"}}), CHECK_BOX_ENABLE_LOG))
      << "the options screen has no \"Enable Log File\"";
  ASSERT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", CHECK_BOX_ENABLE_LOG}}).value("ok", false), true);
}

std::size_t CapturesLogged(const fs::path& log) {
  std::string error;
  auto reader = logreader::LogReader::Open(log.string(), error);
  if (!reader) return 0;
  std::size_t captures = 0;
  logreader::LogRecord record;
  while (reader->Next(record) == logreader::ReadStatus::Record) captures += logreader::IsCaptureType(record.type);
  return captures;
}

}  // namespace logtest
