// What the analyzer must show after hearing a capture, worked out from tshark's reading of the
// same file (.fields.tsv) by the analyzer's own rules: a board that reports each frame's channel,
// the station list fed by beacons that announce the channel they are heard on and by the data
// frames after them, and the usage and air-time counters of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "radio/radio_test_support.h"

namespace radiotest {

struct ExpectedRecord {
  std::string ssid;
  int channel = 0;
  int privacy = 0;
  int rssi = 0;
  int kind = 0;  // 1 access point, 2 station
};

struct ExpectedAnalyzer {
  std::map<std::string, ExpectedRecord> records;  // by MAC text
  std::uint32_t managementFrames = 0, controlFrames = 0, dataFrames = 0, reservedFrames = 0;
  std::uint32_t beaconFrames = 0, authFrames = 0, deauthFrames = 0;
  std::array<std::uint32_t, 15> channelFrames{};
  std::array<std::array<std::uint32_t, 15>, 5> airtime{};  // [rate index][channel]
  std::uint32_t frames = 0;
};

// The 2.4 GHz frames of the capture that were heard (not sent by the capturer), as the analyzer
// counts them.
ExpectedAnalyzer ExpectFromTshark(const std::vector<TsharkRow>& rows);

// The rate index the analyzer gives tshark's radiotap.datarate (Mbit/s): 0..3, 4 for any other.
int RateIndexOfMbps(const std::string& mbps);

// The bytes the capture message carries for a frame: the PLCP header and the MPDU without FCS.
std::uint32_t CaptureFrameBytes(const TsharkRow& row);

// "00:1a:2b:..." as the analyzer's MAC text "001A2B...".
std::string MacText(const std::string& colons);

}  // namespace radiotest
