// What the sweep tests share: the fixture files and the board's spectrum samples read back from a
// message's bytes, with the frequencies of the analyzer's own mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "boardkit/messages/board_message.h"

namespace radiotest {

inline std::string SweepFile(const std::string& name) { return std::string(KQ3_TESTDATA_DIR) + "/sweep/" + name; }

// The analyzer's mapping of its samples to frequencies: band sample i (0 to 272) at
// 2401 + i * 94 / 273 MHz; channel sample i (0 to 63) at the centre - 11 + i * 22 / 64 MHz.
inline double BandSampleMhz(std::size_t i) { return 2401.0 + static_cast<double>(i) * 94.0 / 273.0; }
inline double ChannelSampleMhz(double centreMhz, std::size_t i) {
  return centreMhz - 11.0 + static_cast<double>(i) * 22.0 / 64.0;
}
inline constexpr double BAND_SPACING_MHZ = 94.0 / 273.0;
inline constexpr double CHANNEL_SPACING_MHZ = 22.0 / 64.0;

// The levels in dBm of a band sweep (type 14) or a channel sweep (type 5) message: signed 16-bit
// little-endian samples in 1/256 dBm, after the channel sweep's channel and spare byte.
inline std::vector<double> SweepLevels(const boardkit::BoardMessage& m) {
  const std::size_t first = m.type == 5 ? 2 : 0;
  std::vector<double> levels;
  for (std::size_t i = first; i + 1 < m.payload.size(); i += 2) {
    const auto raw = static_cast<std::int16_t>(m.payload[i] | (m.payload[i + 1] << 8));
    levels.push_back(raw / 256.0);
  }
  return levels;
}

// The first sample of the strongest level, as the analyzer's peak search finds it.
inline std::size_t PeakIndex(const std::vector<double>& levels) {
  std::size_t peak = 0;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] > levels[peak]) peak = i;
  }
  return peak;
}

}  // namespace radiotest
