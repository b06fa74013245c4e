// The board's band sweep: the level across the 2.4 GHz band in 273 samples, from 2401 MHz over
// 94 MHz, sample i at 2401 + i * 94 / 273 MHz. The analyzer's model, its spectrum screen and
// snapshot files, the boards and the log tools take its layout from here.
#pragma once

namespace air {

inline constexpr int BAND_SWEEP_SAMPLES = 273;
inline constexpr int BAND_SWEEP_FIRST_MHZ = 2401;
inline constexpr int BAND_SWEEP_SPAN_MHZ = 94;

// Where sample i lies, in MHz.
constexpr double BandSweepSampleMhz(double i) {
  return BAND_SWEEP_FIRST_MHZ + i * BAND_SWEEP_SPAN_MHZ / BAND_SWEEP_SAMPLES;
}

}  // namespace air
