// `kq3log pcap --follow LOG -` run as a user runs it, its standard output going into a file that
// the test reads while it grows, and stopped with a signal as Ctrl-C stops it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace logtest {

class FollowedExport {
 public:
  // Starts kq3log with `args`; standard output goes to `out`, standard error beside it.
  FollowedExport(const std::vector<std::string>& args, const std::filesystem::path& out);
  ~FollowedExport();  // kills the program if it still runs
  FollowedExport(const FollowedExport&) = delete;
  FollowedExport& operator=(const FollowedExport&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal);
  // The exit code once the program has ended, -1 when it has not within the time.
  int Wait(int timeoutMs);
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path err_;
};

// The whole packets in a pcap file's bytes (a packet cut at the end is not counted); -1 when the
// bytes do not start with a pcap file header.
int CountPcapPackets(const std::vector<uint8_t>& pcap);

// Polls `condition` until it holds or `timeoutMs` has passed; whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

}  // namespace logtest
