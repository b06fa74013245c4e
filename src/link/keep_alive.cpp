#include "link/keep_alive.h"

namespace boardlink {

void SendKeepAlive(BoardLink& link) { link.Transmit(KEEP_ALIVE_BYTES, sizeof KEEP_ALIVE_BYTES); }

}  // namespace boardlink
