// The program's sounds, synthesised: the key click, the start-up buzz, the camera shutter, the
// unauthorized-access-point alarm, and the geiger screen's click file.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

inline constexpr std::uint32_t SOUND_RATE = 22050;
// The click file's rate sets the geiger's pace: 256 samples per block, about 43 blocks a second.
inline constexpr std::uint32_t CLICK_FILE_RATE = 11025;

std::vector<double> Ping();
std::vector<double> Buzz();
std::vector<double> Camera();
std::vector<double> RedAlert();
// 8-bit unsigned samples: a sharp doublet whose running sum is one short pulse, then silence.
std::vector<std::uint8_t> Spike();

}  // namespace artgen
