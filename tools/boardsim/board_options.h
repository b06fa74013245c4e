// The virtual board's command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "boardkit/line/board_command_line.h"

namespace boardsim {

// --speed's range: enough for a soak at a hundred times the line and more; a typing mistake
// beyond it is refused rather than run.
inline constexpr double MIN_SPEED = 1.0;
inline constexpr double MAX_SPEED = 1000.0;

// --link, --host-log, --unpaced and --fast (replay without the recorded pauses) are the common ones.
struct BoardOptions : boardkit::CommonBoardOptions {
  std::string scenarioPath;  // --scenario: empty plays the built-in office floor
  std::uint64_t seed = 1;    // --seed
  double speed = 1.0;        // --speed: the board's clock runs this many times as fast as the wall's
  std::string pcapPath;      // --pcap: replay this capture instead of the scene's traffic
  std::string replayPath;    // --replay: play back a capture log recorded by the analyzer
  bool loop = false;         // --loop: replay again and again
  bool checkOnly = false;    // --check: read the scenario (and capture), report, exit
};

using BoardAction = boardkit::ProgramAction;

struct BoardCommandLine {
  BoardAction action = BoardAction::Run;
  BoardOptions options;
  std::string error;  // one line when action is Fail, ending in "(try --help)"
};

BoardCommandLine ParseBoardCommandLine(const std::vector<std::string_view>& args);

std::string BoardUsageText();

}  // namespace boardsim
