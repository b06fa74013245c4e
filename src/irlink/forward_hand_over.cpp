#include "irlink/forward_hand_over.h"

#include <mutex>

namespace irlink {

bool HandOverForwardRecord(IrLink& link, const model::ReceiverState& state) {
  std::lock_guard forwardGuard(model::g_forwardLock);
  return link.QueueRecord(state.forwardRecord, state.forwardLength);
}

}  // namespace irlink
