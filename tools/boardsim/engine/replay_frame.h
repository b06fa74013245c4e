// A frame to replay from a real capture, already in the board's terms.
#pragma once

#include "messages/capture_message.h"
#include "sim/sim_time.h"

namespace boardsim {

struct ReplayFrame {
  SimMillis at = 0;       // from the capture's first frame
  CaptureHeader header;   // header.channel is the channel it was received on
  Bytes frame;            // PLCP header, then the MPDU without FCS
  bool beacon = false;
};

}  // namespace boardsim
