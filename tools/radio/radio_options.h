// kq3-radio's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/line/board_command_line.h"
#include "radio/sources/battery_monitor.h"
#include "radio/sources/gpsd_source.h"

namespace radio {

// --link, --host-log, --unpaced and --fast (a capture file without its pauses) are the common ones.
struct RadioOptions : boardkit::CommonBoardOptions {
  // --paced: held to the board's 38400-baud budget, what the original line would have carried;
  // without it (or with --unpaced) every frame heard goes out, as fast as the reader takes bytes.
  bool paced = false;
  std::string interface;    // --interface: capture this monitor interface live
  std::string pcapPath;     // --pcap: a capture file, or "-" for a stream on standard input
  std::optional<GpsdAddress> gpsd;  // --gpsd [HOST:PORT]: fixes from gpsd
  std::string sweepPath;            // --sweep: sweep lines from a file, or "-" for standard input
  std::string sweepCommand;         // --sweep-command: sweep lines from this program's output
  // --power-supply-root: where the battery is read; for tests, so not in the usage text.
  std::string powerSupplyRoot = POWER_SUPPLY_ROOT;
};

using RadioAction = boardkit::ProgramAction;

struct RadioCommandLine {
  RadioAction action = RadioAction::Run;
  RadioOptions options;
  std::string error;  // one line when action is Fail
};

RadioCommandLine ParseRadioCommandLine(const std::vector<std::string_view>& args);

std::string RadioUsageText();

}  // namespace radio
