// kq3log: reads the analyzer's capture log "\LOG.KQ3"; see command_line.cpp for the commands.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "db_command.h"
#include "progress_bar.h"

namespace {

// Writing the export over the log would lose the log the moment the export is renamed into place.
bool OutputWouldReplaceTheLog(const kq3log::CommandLine& line) {
  std::error_code error;
  return !line.output.empty() && std::filesystem::equivalent(line.input, line.output, error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "db") {
    return kq3db::RunDb({args.begin() + 1, args.end()}, stdout, stderr, kq3log::ProgressBar::WantedFor(stderr));
  }
  const kq3log::ParsedCommandLine parsed = kq3log::ParseCommandLine(args);
  if (parsed.help) {
    std::fputs(kq3log::USAGE, stdout);
    std::fputs(kq3db::DB_USAGE, stdout);
    return 0;
  }
  if (!parsed.commandLine) {
    std::fprintf(stderr, "kq3log: %s (kq3log --help lists the commands)\n", parsed.error.c_str());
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
  return kq3log::RunCommand(line, stdout, settings);
}
