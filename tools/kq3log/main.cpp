// kq3log: reads the analyzer's capture log "\LOG.KQ3"; see command_line.cpp for the commands.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kq3_version.h"
#include "kq3log/command_line.h"
#include "kq3log/commands.h"
#include "kq3log/db/db_command.h"
#include "kq3log/progress_bar.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

// A followed log has no end of its own: SIGINT or SIGTERM ends the walk after the record being
// written, so the export is complete. Writes go on through the signal (SA_RESTART); only the pause
// between looks at the log is cut short.
void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Writing the export over the log would lose the log the moment the export is renamed into place.
bool OutputWouldReplaceTheLog(const kq3log::CommandLine& line) {
  std::error_code error;
  return !line.output.empty() && std::filesystem::equivalent(line.input, line.output, error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "db") {
    if (std::find(args.begin(), args.end(), "--follow") != args.end()) StopOnSignals();
    return kq3db::RunDb({args.begin() + 1, args.end()}, stdout, stderr, kq3log::ProgressBar::WantedFor(stderr), &g_stop);
  }
  const kq3log::ParsedCommandLine parsed = kq3log::ParseCommandLine(args);
  if (parsed.help) {
    std::fputs(kq3log::USAGE, stdout);
    std::fputs(kq3db::DB_USAGE, stdout);
    std::fputs(kq3log::USAGE_DETAILS, stdout);
    return 0;
  }
  if (parsed.version) {
    std::printf("kq3log %s\n", kq3::PROJECT_VERSION);
    return 0;
  }
  if (!parsed.commandLine) {
    std::fprintf(stderr, "kq3log: %s (try --help)\n", parsed.error.c_str());
    return kq3log::EXIT_USAGE;
  }
  const kq3log::CommandLine& line = *parsed.commandLine;
  if (OutputWouldReplaceTheLog(line)) {
    std::fprintf(stderr, "kq3log: %s: the output would replace the log itself\n", line.output.c_str());
    return kq3log::EXIT_USAGE;
  }
  kq3log::WalkSettings settings;
  settings.diagnostics = stderr;
  // A bar between the lines of a dump on the same terminal would only garble them.
  const bool dumpOnTerminal = line.command == kq3log::Command::Dump && ::isatty(STDOUT_FILENO) == 1;
  settings.progress = kq3log::ProgressBar::WantedFor(stderr) && !dumpOnTerminal;
  if (line.follow) {
    StopOnSignals();
    settings.stop = &g_stop;
  }
  return kq3log::RunCommand(line, stdout, settings);
}
