// The board's run loop: reads and decodes what the host sends, lets the board act on it, on what
// its sources hear and on the passing time, and writes the board's messages out at the line's pace.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <vector>

#include "boardkit/behaviour/board_behaviour.h"
#include "boardkit/line/board_source.h"
#include "boardkit/line/host_log.h"
#include "boardkit/line/paced_output.h"
#include "boardkit/line/pseudo_terminal.h"
#include "boardkit/wire/host_message_decoder.h"

namespace boardkit {

// Run's result when the board gave its line up (BoardBehaviour::WantsLine).
inline constexpr int LINE_RELEASED = 3;

// The run loop's clock in seconds, the `now` its sources are given: one for the whole process, so
// that a board put on a new line goes on with its own time.
double RunClockSeconds();

class BoardRunner {
 public:
  // `speed`: the board's clock runs that many times as fast as the wall's (1 is real time).
  BoardRunner(const PseudoTerminal& line, BoardBehaviour& board, PacedOutput& output, HostLog& log, double speed = 1.0);

  // Adds a source the loop waits on beside the line (it must outlive the runner's Run). Without
  // pacing, sources are read only while the line's queue is short, so a reader that falls behind
  // holds them back rather than the queue growing without end.
  void AddSource(BoardSource& source) { sources_.push_back(&source); }

  // Runs until `stop` becomes nonzero (set from a signal handler). Returns 0, 1 when the line
  // failed, or LINE_RELEASED once the board no longer wants its line.
  int Run(const volatile std::sig_atomic_t& stop);

 private:
  SimMillis BoardTimeAt(double wallSeconds) const;
  void AdvanceBoardTo(SimMillis target);
  void Encode();
  // Waits up to `waitMs` for the line, the sources or room on the line; true when a source read.
  bool WaitAndReadSources(int waitMs, const std::function<double()>& elapsed);
  bool ReadHost(double now);
  void OnHostByte(std::uint8_t byte, double now);
  void LogDropped(double now);

  const PseudoTerminal& line_;
  BoardBehaviour& board_;
  PacedOutput& output_;
  HostLog& log_;
  double speed_;
  std::size_t queueLowWater_;
  int idleWaitMs_;
  SimMillis boardNow_ = 0;  // how far the board has been advanced
  HostMessageDecoder decoder_;
  std::vector<BoardMessage> messages_;
  std::vector<BoardSource*> sources_;
};

}  // namespace boardkit
