#include "link/keep_alive.h"

namespace boardlink {

void SendKeepAlive(BoardLink& link) {
  // A full queue refuses and counts it (DroppedMessages); the next quiet moment sends another.
  static_cast<void>(link.Transmit(KEEP_ALIVE_BYTES, sizeof KEEP_ALIVE_BYTES));
}

}  // namespace boardlink
