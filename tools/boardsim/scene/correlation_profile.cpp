/*
 * Builds the profile in floating point and rounds it to 16 bits at the end. The SNR fixes a peak
 * height, and the direct path, sidelobes, noise and echoes are scaled from it and added up. The
 * draws come from the caller's generator, so changing their number or order changes later profiles
 * too.
 */
#include "boardsim/scene/correlation_profile.h"

#include <algorithm>
#include <cmath>

namespace boardsim {
namespace {

// A strong, clean main path reaches about 2000, near the top of the host's profile plot (2500).
constexpr double STRONGEST_PEAK = 2000.0;
constexpr double WEAKEST_PEAK = 350.0;
constexpr double SNR_FOR_STRONGEST_DB = 50.0;
constexpr double BARKER_SIDELOBE = 1.0 / 11.0;

double Triangle(double offsetSamples) { return std::max(0.0, 1.0 - std::abs(offsetSamples) / PROFILE_SAMPLES_PER_CHIP); }

}  // namespace

boardkit::CorrelationProfile MakeCorrelationProfile(const std::vector<Echo>& echoes, double snrDb, SimRandom& random) {
  const double strength = std::clamp(snrDb / SNR_FOR_STRONGEST_DB, 0.0, 1.0);
  const double peak = WEAKEST_PEAK + (STRONGEST_PEAK - WEAKEST_PEAK) * strength;
  // As a share of the peak this is 0.365 at 0 dB and 0.0185 at 40 dB.
  const double noise = peak * (0.015 + 0.35 * std::pow(10.0, -std::max(snrDb, 0.0) / 20.0));
  // The whole profile fades a little from frame to frame, echoes more than the direct path.
  const double mainFade = 1.0 + random.Gaussian(0.04);

  std::array<double, boardkit::CORRELATION_PROFILE_VALUES> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double offset = static_cast<double>(i) - PROFILE_MAIN_PATH_INDEX;
    v[i] = peak * mainFade * Triangle(offset);
    v[i] += peak * BARKER_SIDELOBE * random.Unit();
    v[i] += std::abs(random.Gaussian(noise));
  }
  for (const Echo& e : echoes) {
    // 100 ns is 4.4 samples, so values 12 and 13 get 0.9 and 0.85 of the echo's amplitude.
    const double delay = e.delayNs / PROFILE_SAMPLE_NS;
    const double amplitude = peak * std::pow(10.0, e.relativeDb / 20.0) * std::max(0.0, 1.0 + random.Gaussian(0.15));
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] += amplitude * Triangle(static_cast<double>(i) - PROFILE_MAIN_PATH_INDEX - delay);
    }
  }
  boardkit::CorrelationProfile profile{};
  // Clamped while still a long, since the cast would wrap a larger value.
  for (std::size_t i = 0; i < v.size(); ++i) profile[i] = static_cast<std::uint16_t>(std::clamp(std::lround(v[i]), 0L, 65535L));
  return profile;
}

}  // namespace boardsim
