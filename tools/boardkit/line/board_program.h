// What every board program does around its board: it stops on SIGTERM, SIGINT and SIGHUP and
// with the process that started it, puts the board on a new pseudo-terminal, names the device as
// the first line on stdout, and runs the board there until told to stop.
#pragma once

#include <string>
#include <vector>

#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/line/board_source.h"

namespace boardkit {

struct LineOptions {
  std::string linkPath;     // --link: a symbolic link to the device; empty for none
  std::string hostLogPath;  // --host-log: JSON lines of every host message; empty for none
  bool unpaced = false;     // write as fast as the reader takes the bytes
  double speed = 1.0;       // the board's clock against the wall's
};

// Signal handlers and the parent-death signal. Call first, before anything that may take long.
void PrepareBoardProcess();

// Opens the line, prints its device and runs `board` with its sources until a stop signal. The
// exit code: 0 after a stop, 1 when the line failed, 2 (with one line on stderr, `program:`
// first) when the line could not be set up, LINE_RELEASED when the board gave the line up (the
// line is closed and its link removed; a new call puts the board on a new line).
int RunBoardOnLine(const char* program, const LineOptions& options, BoardBehaviour& board,
                   const std::vector<BoardSource*>& sources = {});

// True once a stop signal came (or the parent is gone).
bool StopRequested();

}  // namespace boardkit
