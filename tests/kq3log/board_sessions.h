// Whole sessions written into capture logs from the virtual board's own parts: real 802.11
// captures replayed as the board delivers them, and a walk through the board's drive scenario.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace logtest {

// What went into the log from one pcap file, frame by frame, in order.
struct ReplayedFrame {
  int channel = 0;
  int8_t rssiDbm = 0;
  uint8_t plcpSignal = 0;
  bool frameValid = true;
  int64_t epochSeconds = 0;  // of the time stamp in front of it
};

struct PcapSession {
  std::vector<ReplayedFrame> frames;
  size_t skipped = 0;  // frames the board never heard (sent by the capturer itself)
  std::string error;
};

// Each frame of the capture as a type-6 capture message on the channel it was received on, after a
// channel report whenever that channel changes, time-stamped from SESSION_START at the capture's
// own pace.
PcapSession WritePcapSession(const std::filesystem::path& pcap, const std::filesystem::path& log);

// `seconds` of the board's drive scenario in scan-all mode, every message logged as the analyzer
// would log it (the ones with a broken checksum are dropped, as the dispatcher drops them).
// Returns an empty string or the reason it could not be done. `seed` is the board's: its fading,
// shadowing and traffic.
std::string WriteDemoWalk(const std::filesystem::path& scenario, const std::filesystem::path& log, int seconds,
                          std::uint64_t seed = 1);

}  // namespace logtest
