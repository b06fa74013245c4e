// What this run was asked for on the command line that the main frame's creation needs.
#pragma once

#include <string>

#include "platform/serial/discovery.h"

namespace app {

struct RunSettings {
  std::string portPath;                   // --port or the virtual board's device; empty: discovery
  std::string companion;                  // --companion HOST:PORT; empty: the link's default
  serial::DiscoveryRoots discoveryRoots;  // where discovery looks
  int startPauseMs = 2000;                // the pause before the first request to the board
  int boardClosePauseMs = 1000;           // the pause before the port closes at the end
};

// The process-wide settings, filled in by main before the frame is created.
RunSettings& CurrentRunSettings();

}  // namespace app
