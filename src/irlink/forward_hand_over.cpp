/*
 * Queues the forward record from inside a callback, so QueueRecord has copied the bytes before the
 * callback returns.
 */
#include "irlink/forward_hand_over.h"

#include <cstdint>

namespace irlink {

bool HandOverForwardRecord(IrLink& link, const model::ReceiverState& state) {
  return state.WithForwardRecord(
      [&link](const std::uint8_t* record, std::uint32_t length) { return link.QueueRecord(record, length); });
}

}  // namespace irlink
