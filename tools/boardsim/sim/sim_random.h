// The board's seeded random source.
//
// The standard library's distributions may differ between library versions, so the few shapes the
// scene needs are computed here from a fixed generator: the same seed gives the same scene on
// every machine, which is what makes the tests repeatable.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace boardsim {

class SimRandom {
 public:
  explicit SimRandom(std::uint64_t seed) : state_(seed) {}

  // SplitMix64: small, fast, and every seed (0 included) gives a good stream.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  double Uniform(double low, double high) { return low + (high - low) * Unit(); }

  // Uniform whole number in [0, n); n must be positive.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Unit() * n); }

  bool Chance(double probability) { return Unit() < probability; }

  // Normal with mean 0 and the given spread (Box-Muller; one value per call keeps it simple).
  double Gaussian(double sigma) {
    const double u1 = 1.0 - Unit();  // in (0, 1], so the log is finite
    const double u2 = Unit();
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }

 private:
  std::uint64_t state_;
};

}  // namespace boardsim
