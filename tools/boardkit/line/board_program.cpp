#include "boardkit/line/board_program.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <optional>

#include "boardkit/behaviour/board_timing.h"
#include "boardkit/line/board_runner.h"
#include "boardkit/line/host_log.h"
#include "boardkit/line/paced_output.h"
#include "boardkit/line/pseudo_terminal.h"

namespace boardkit {
namespace {

constexpr int EXIT_BAD_INPUT = 2;

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

}  // namespace

void PrepareBoardProcess() {
  struct sigaction sa{};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &sa, nullptr);
    sigaddset(&stops, signal);
  }
  // A child inherits its parent's blocked signals; an analyzer that blocks them in its threads
  // would otherwise leave a board that no stop request reaches.
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // A board started by the analyzer must not outlive it.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) g_stop = 1;  // the parent died before the request took effect
}

int RunBoardOnLine(const char* program, const LineOptions& o, BoardBehaviour& board,
                   const std::vector<BoardSource*>& sources) {
  auto fail = [&](const std::string& reason) {
    std::cerr << program << ": " << reason << "\n";
    return EXIT_BAD_INPUT;
  };
  sys::Result<PseudoTerminal> line = PseudoTerminal::Open();
  if (!line) return fail(line.Reason());
  HostLog log;
  if (const sys::Status opened = log.Open(o.hostLogPath); !opened) return fail(opened.Reason());
  if (!o.linkPath.empty()) {
    if (const sys::Status linked = CreateDeviceLink(o.linkPath, line->DevicePath()); !linked) return fail(linked.Reason());
  }

  std::cout << line->DevicePath() << std::endl;

  PacedOutput output(o.unpaced ? 0.0 : LINE_BYTES_PER_SECOND * o.speed);
  BoardRunner runner(*line, board, output, log, o.speed);
  for (BoardSource* source : sources) runner.AddSource(*source);
  const int rc = runner.Run(g_stop);

  if (!o.linkPath.empty()) RemoveDeviceLink(o.linkPath, line->DevicePath());
  if (rc != 0 && rc != LINE_RELEASED) std::cerr << program << ": the line failed\n";
  return rc;
}

bool StopRequested() { return g_stop != 0; }

}  // namespace boardkit
