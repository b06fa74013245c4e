// The real programs making a capture log: the virtual board replaying a real capture on a
// pseudo-terminal, and the analyzer on it with its capture log switched on at the options screen.
#pragma once

#include <cstddef>
#include <filesystem>

#include "support/analyzer_process.h"

namespace logtest {

// The virtual board replaying a capture again and again, unpaced, on a pseudo-terminal whose path
// is linked at `link`. Ends the board when it goes.
class ReplayingBoard {
 public:
  // Waits (up to ten seconds) for the link to appear.
  ReplayingBoard(const std::filesystem::path& pcap, const std::filesystem::path& link);
  bool Started() const { return board_.Running(); }

 private:
  kq3test::BackgroundProgram board_;
};

// A tap leaves the start-up picture for the main menu; its Right key opens the options screen,
// where "Enable Log File" starts the capture log. Fails the test (fatally) when it cannot.
void EnableLogging(kq3test::AnalyzerProcess& analyzer);

// Capture records in the log so far (0 while it does not exist).
std::size_t CapturesLogged(const std::filesystem::path& log);

}  // namespace logtest
