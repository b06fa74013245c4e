// A real gpsd for a test: Debian's daemon on its own free port and control socket, reading a
// pseudo-terminal that the test feeds from a recorded receiver log, as a GPS puck on a serial
// line would.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/analyzer_process.h"

namespace radiotest {

class GpsdDaemon {
 public:
  // Starts gpsd and waits until its port answers; failures are reported with ADD_FAILURE.
  GpsdDaemon();
  // Stops gpsd (SIGTERM, SIGKILL when it hangs) and the feeding.
  ~GpsdDaemon();
  GpsdDaemon(const GpsdDaemon&) = delete;
  GpsdDaemon& operator=(const GpsdDaemon&) = delete;

  bool Started() const { return pid_ > 0 && port_ > 0; }
  int Port() const { return port_; }

  // Waits until gpsd has the receiver's device open, then writes the log's bytes (without its
  // leading # comment lines) to the receiver's side in a thread, at about a 115200 baud line's pace.
  bool Feed(const std::string& logPath);
  // Sends gpsd the signal and reaps it.
  void Kill(int signal);
  // What gpsd wrote on its standard error.
  std::string Log() const;

 private:
  bool WaitForDevice();

  kq3test::TempFolder scratch_;
  int master_ = -1;
  int slave_ = -1;  // held open so the receiver's line never hangs up
  std::string device_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::thread feeder_;
  std::atomic<bool> stop_{false};
};

}  // namespace radiotest
