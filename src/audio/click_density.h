// How often a block carries a pulse at a given level, so that the clicks come faster as the signal
// grows: from none at -90 dBm to nearly nine blocks in ten at -30 dBm.
//
// One draw of 0 ... 32767 per block; the block carries a pulse when draw / 164 exceeds the
// threshold -70 - 3 * level. Each dBm lowers the threshold by 3, so the chance rises by
// 3 * 164 / 32768, about 1.5 %, per dBm; at -23 dBm and above every block carries one.
#pragma once

#include <cstdint>

namespace audio {

inline constexpr int PULSE_DRAW_MAX = 32767;
inline constexpr int PULSE_DRAW_STEP = 164;

constexpr int PulseThreshold(std::int16_t level) { return -70 - 3 * level; }

constexpr bool BlockCarriesPulse(int draw, std::int16_t level) {
  return draw / PULSE_DRAW_STEP > PulseThreshold(level);
}

}  // namespace audio
