// The main frame's part of forwarding: on WM_APP_FORWARD, the record the receive thread built is
// handed to the link under the forward lock, so the receive thread cannot rebuild it halfway through
// the copy.
#pragma once

#include "irlink/ir_link.h"
#include "model/receiver_state.h"

namespace irlink {

// QueueRecord of the receiver state's forward record, under the forward lock. False
// when the link dropped it (see QueueRecord).
bool HandOverForwardRecord(IrLink& link, const model::ReceiverState& state);

}  // namespace irlink
