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
  std::string output;   // "-" for standard output; empty for dump, which always writes there
  bool json = false;    // dump only
  bool follow = false;  // pcap only: keep reading a log that is still being written
};

// The output name that means standard output.
inline constexpr char STANDARD_OUTPUT[] = "-";

struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;
  std::string error;  // one line when commandLine is empty and neither help nor version was asked for
  bool help = false;
  bool version = false;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// --help: the usage forms, then (after the db command's forms) what the program does and its
// options.
extern const char USAGE[];
extern const char USAGE_DETAILS[];

}  // namespace kq3log
