// The keep-alive: two zero bytes, without framing, that tell the board the host is still there
// after a quiet spell on the line.
#pragma once

#include <cstdint>

#include "link/board_link.h"

namespace boardlink {

inline constexpr std::uint8_t KEEP_ALIVE_BYTES[] = {0x00, 0x00};

// Queues the keep-alive on the link; it leaves at the next transmit opportunity.
void SendKeepAlive(BoardLink& link);

}  // namespace boardlink
