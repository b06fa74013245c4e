#include "screens/delay_spread_math.h"

#include <algorithm>
#include <cmath>

namespace screens {
namespace {

constexpr int kBaseY = 84;
constexpr int kPixelsPerScale = 70;
constexpr int kSamplesPerScale = 44;

}  // namespace

std::optional<std::uint16_t> RmsDelaySpread(const std::uint16_t (&profile)[model::PROFILE_POINTS]) {
  // 64-bit sums, so that no profile, however strong, can wrap them.
  std::uint64_t s0 = 0;
  std::uint64_t s1 = 0;
  std::uint64_t s2 = 0;
  for (std::uint64_t i = 0; i < model::PROFILE_POINTS; ++i) {
    s0 += profile[i];
    s1 += i * profile[i];
    s2 += i * i * profile[i];
  }
  if (s0 == 0) return std::nullopt;
  const std::uint64_t mean = s1 / s0;
  const std::uint64_t meanSquare = s2 / s0;
  // The mean is truncated, so mean squared never exceeds the truncated mean square.
  const double variance = static_cast<double>(meanSquare) - static_cast<double>(mean * mean);
  return static_cast<std::uint16_t>(std::sqrt(variance));
}

int DelaySpreadBin(int spread) { return std::min(spread, DELAY_SPREAD_BINS - 1); }

int DelaySpreadTraceY(int value) { return kBaseY - value * kPixelsPerScale / kSamplesPerScale; }

int DelaySpreadBarTop(unsigned spread) {
  return kBaseY - static_cast<int>(spread * kPixelsPerScale / kSamplesPerScale);
}

}  // namespace screens
