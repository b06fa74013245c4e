// The measurement modes the host sets on the board: the data byte of host message type 3. The
// one list the analyzer, the capture log's reader and the boards read them from.
#pragma once

#include <cstdint>

namespace air {

enum BoardMode : std::uint8_t {
  MODE_IDLE = 0,
  MODE_ONE_CHANNEL = 1,
  MODE_CHANNEL_SPECTRUM = 2,
  MODE_SCAN_ALL = 4,
  MODE_BAND_SPECTRUM = 6,
  MODE_USAGE = 8,
  MODE_UTILIZATION = 9,
};

// True for the mode bytes the board knows; any other byte leaves the mode as it was.
constexpr bool IsKnownMode(std::uint8_t mode) {
  switch (mode) {
    case MODE_IDLE:
    case MODE_ONE_CHANNEL:
    case MODE_CHANNEL_SPECTRUM:
    case MODE_SCAN_ALL:
    case MODE_BAND_SPECTRUM:
    case MODE_USAGE:
    case MODE_UTILIZATION:
      return true;
    default:
      return false;
  }
}

}  // namespace air
