// The click generator's draws: integers 0 ... 32767, each as likely as any other, from a seed, so
// a test can replay exactly the same clicks.
#pragma once

#include <cstdint>
#include <random>

#include "audio/click_density.h"

namespace audio {

class ClickRandom {
 public:
  explicit ClickRandom(std::uint32_t seed) : engine_(seed) {}

  // The engine's 32 bits are uniform, so their top 15 are too.
  int Next() { return static_cast<int>(engine_() >> DROPPED_BITS); }

 private:
  static constexpr int DROPPED_BITS = 32 - 15;
  static_assert(PULSE_DRAW_MAX == (1 << 15) - 1);

  std::mt19937 engine_;
};

}  // namespace audio
