#include "kq3log/command_line.h"

namespace kq3log {

const char USAGE[] =
    "Usage: kq3log dump [--json] LOG.KQ3 [-]\n"
    "  or:  kq3log pcap [--follow] LOG.KQ3 OUT.pcap|-\n"
    "  or:  kq3log wigle LOG.KQ3 OUT.csv|-\n"
    "  or:  kq3log kml LOG.KQ3 OUT.kml|-\n"
    "  or:  kq3log spectrum LOG.KQ3 OUT.csv|-\n";

const char USAGE_DETAILS[] =
    "Reads the analyzer's capture log LOG.KQ3: dump prints its records; pcap, wigle, kml and\n"
    "spectrum export it for Wireshark, WiGLE, map viewers and spreadsheets; db keeps walks in a\n"
    "survey database (SQLite or PostgreSQL), asks it questions and draws coverage maps. An output\n"
    "of - is standard output.\n"
    "  --json      dump: one JSON object per record\n"
    "  --follow    pcap: go on reading a log the analyzer is still writing, as tail -f\n"
    "              does, until SIGINT or SIGTERM\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

namespace {

struct CommandName {
  const char* name;
  Command command;
};

constexpr CommandName COMMANDS[] = {
    {"dump", Command::Dump}, {"pcap", Command::Pcap}, {"wigle", Command::Wigle},
    {"kml", Command::Kml},   {"spectrum", Command::Spectrum},
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  if (args.empty()) {
    parsed.error = "no command given";
    return parsed;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    parsed.help = true;
    return parsed;
  }
  if (args[0] == "--version") {
    parsed.version = true;
    return parsed;
  }
  CommandLine line;
  bool known = false;
  for (const CommandName& c : COMMANDS) {
    if (args[0] == c.name) {
      line.command = c.command;
      known = true;
    }
  }
  if (!known) {
    parsed.error = "unknown command '" + args[0] + "'";
    return parsed;
  }
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option is tied to its command, so "pcap --json" falls through to the unknown-option
    // error.
    if (args[i] == "--json" && line.command == Command::Dump) {
      line.json = true;
    } else if (args[i] == "--follow" && line.command == Command::Pcap) {
      line.follow = true;
    } else if (args[i] == "--help" || args[i] == "-h") {
      // Help needs no file names, so "dump --help" is enough; an unknown option standing before it
      // is reported instead.
      parsed.help = true;
      return parsed;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      parsed.error = args[0] + ": unknown option '" + args[i] + "'";
      return parsed;
    } else {
      // A lone "-" lands here too, because the option test asks for more than one character.
      files.push_back(args[i]);
    }
  }
  const size_t wanted = line.command == Command::Dump ? 1 : 2;
  // dump always writes to standard output, and may say so as the exports do.
  if (line.command == Command::Dump && files.size() == 2 && files[1] == STANDARD_OUTPUT) files.pop_back();
  // Too many names are refused like too few: "dump a.kq3 b.txt" has 2 where 1 is wanted.
  if (files.size() != wanted) {
    parsed.error = args[0] + (wanted == 1 ? ": needs the log file" : ": needs the log file and an output file");
    return parsed;
  }
  line.input = files[0];
  if (wanted == 2) line.output = files[1];
  // Set only after the checks have passed, so a filled commandLine has the file names its command
  // needs.
  parsed.commandLine = line;
  return parsed;
}

}  // namespace kq3log
