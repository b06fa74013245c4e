// Where the frame decoder delivers each complete board message.
//
// The link knows nothing of the data model: the analyzer wires a sink that hands the frame to the
// message dispatcher, tests wire one that records what arrived.
#pragma once

#include <cstdint>

namespace boardlink {

class FrameSink {
 public:
  virtual ~FrameSink() = default;

  // Called on the receive thread for every frame that ended with 11 13. The payload stays valid
  // only during the call; it includes the checksum byte, which nobody has tested yet.
  virtual void OnFrame(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) = 0;

  // Called on the receive thread when the board's device failed under a read (the port is then
  // closed), and when a board is back on it, settled and its port purged. Between the two no frame
  // arrives and everything queued for the board is dropped.
  virtual void OnBoardLost() {}
  virtual void OnBoardBack() {}
};

}  // namespace boardlink
