// Simulation time: milliseconds since the board started.
//
// Everything the board does is scheduled in this time, never by reading a clock, so a test can
// step it as it likes; only the program's run loop ties it to the machine's clock.
#pragma once

#include <cstdint>

namespace boardkit {

using SimMillis = std::int64_t;

constexpr SimMillis MILLIS_PER_SECOND = 1000;

constexpr double ToSeconds(SimMillis t) { return static_cast<double>(t) / MILLIS_PER_SECOND; }
constexpr SimMillis FromSeconds(double s) { return static_cast<SimMillis>(s * MILLIS_PER_SECOND); }

}  // namespace boardkit
