// The command line of kq3log: a command, the log, and where the result goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kq3log {

enum class Command { Dump, Pcap, Wigle, Kml, Spectrum };

struct CommandLine {
  Command command = Command::Dump;
  std::string input;
  std::string output;  // empty for dump, which writes to standard output
  bool json = false;   // dump only
};

struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;
  std::string error;  // one line when commandLine is empty and help was not asked for
  bool help = false;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char USAGE[];

}  // namespace kq3log
