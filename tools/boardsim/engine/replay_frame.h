// A frame to replay from a real capture, already in the board's terms.
#pragma once

#include "boardkit/behaviour/sim_time.h"
#include "boardkit/messages/capture_message.h"

namespace boardsim {

struct ReplayFrame {
  boardkit::SimMillis at = 0;       // from the capture's first frame
  boardkit::CaptureHeader header;   // header.channel is the channel it was received on
  boardkit::Bytes frame;            // PLCP header, then the MPDU without FCS
  bool beacon = false;
};

}  // namespace boardsim
