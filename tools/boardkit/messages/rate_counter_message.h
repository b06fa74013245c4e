// Rate counters (type 19, and type 13 which carries the same counters and says the battery is low).
//
// Four u32 little-endian counters for 1, 2, 5.5 and 11 Mbit/s on the channel the board is on.
// A counter is ten times the bytes heard at that rate during a 100 ms window, the same unit as the
// host's own per-capture sums (ten times the frame length), so that the host reads a full
// channel as 100 % of air time at each rate.
#pragma once

#include <array>
#include <cstdint>

#include "boardkit/messages/board_message.h"

namespace boardkit {

using RateCounters = std::array<std::uint32_t, 4>;

BoardMessage BuildRateCounterMessage(const RateCounters& counters);
BoardMessage BuildLowBatteryMessage(const RateCounters& counters);

}  // namespace boardkit
