/*
 * Waits for the board simulator's link, steers an analyzer through JSON commands to its options
 * screen, and counts captures by reading the log file directly. The three parts share no state.
 * The analyzer and the count meet only in the log on disk.
 */
#include "analyzer_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "logreader/log_reader.h"
#include "logreader/record_types.h"
#include "support/ui_targets.h"

namespace logtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using kq3test::CONTROL_ENABLE_LOG;

// An answer without a list counts as "not there". An entry without an id reads as 0, so 0 is no id
// to look for.
bool HasControl(const json& controls, unsigned id) {
  if (!controls.contains("controls")) return false;
  for (const json& c : controls["controls"]) {
    if (c.value("id", 0u) == id) return true;
  }
  return false;
}

}  // namespace

ReplayingBoard::ReplayingBoard(const fs::path& pcap, const fs::path& link)
    : board_(kq3test::ProgramPath("kq3-boardsim"),
             {"--pcap", pcap.string(), "--loop", "--fast", "--unpaced", "--link", link.string()}) {
  // The wait also ends when the board exits, and running out of time raises no error. Callers
  // learn from Started() whether the board still runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (board_.Running() && !fs::exists(link) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void EnableLogging(kq3test::AnalyzerProcess& analyzer) {
  analyzer.Ask({{"cmd", "tap"}, {"x", kq3test::SPLASH_TAP.x}, {"y", kq3test::SPLASH_TAP.y}});
  analyzer.Idle();
  analyzer.Ask({{"cmd", "key"}, {"key", "RIGHT"}});
  analyzer.Idle();
  // A fatal assertion leaves only this function, so a caller that must not go on has to check
  // HasFatalFailure() itself.
  ASSERT_TRUE(HasControl(analyzer.Ask({{"cmd", "controls"}}), CONTROL_ENABLE_LOG))
      << "the options screen has no \"Enable Log File\"";
  ASSERT_EQ(analyzer.Ask({{"cmd", "control"}, {"id", CONTROL_ENABLE_LOG}}).value("ok", false), true);
}

std::size_t CapturesLogged(const fs::path& log) {
  // A log that cannot be opened counts as 0, so a test can poll before the analyzer has created
  // it.
  auto open = logreader::LogReader::Open(log.string());
  std::unique_ptr<logreader::LogReader> reader = open ? std::move(*open) : nullptr;
  if (!reader) return 0;
  std::size_t captures = 0;
  logreader::LogRecord record;
  while (reader->Next(record) == logreader::ReadStatus::Record) captures += logreader::IsCaptureType(record.type);
  return captures;
}

}  // namespace logtest
