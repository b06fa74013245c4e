// The board's run loop: reads and decodes what the host sends, lets the board act on it and on
// the passing time, and writes the board's messages out at the line's pace.
#pragma once

#include <csignal>

#include "engine/board_behaviour.h"
#include "line/host_log.h"
#include "line/paced_output.h"
#include "line/pseudo_terminal.h"
#include "wire/host_message_decoder.h"

namespace boardsim {

class BoardRunner {
 public:
  BoardRunner(const PseudoTerminal& line, BoardBehaviour& board, PacedOutput& output, HostLog& log)
      : line_(line), board_(board), output_(output), log_(log) {}

  // Runs until `stop` becomes nonzero (set from a signal handler). Returns 0, or 1 when the line
  // failed.
  int Run(const volatile std::sig_atomic_t& stop);

 private:
  bool ReadHost(double now);
  void OnHostByte(std::uint8_t byte, double now);
  void LogDropped(double now);

  const PseudoTerminal& line_;
  BoardBehaviour& board_;
  PacedOutput& output_;
  HostLog& log_;
  HostMessageDecoder decoder_;
  std::vector<BoardMessage> messages_;
};

}  // namespace boardsim
