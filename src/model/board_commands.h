// Where the receiver state's board commands go: each host message framed and queued on the board
// link this object was handed. Until it has one, every command is refused.
#pragma once

#include <atomic>
#include <cstdint>

#include "link/board_link.h"

namespace model {

class BoardCommands {
 public:
  // The owner of the process objects hands the link over once it is made, and takes it back
  // (nullptr) before the link goes; the receive thread, which also sends, runs only in between.
  void AttachLink(boardlink::BoardLink* link) { link_.store(link); }
  boardlink::BoardLink* Link() const { return link_.load(); }

  // Frames one host message and queues it: 0, or -1 when there is no link, the message is too long
  // for one frame or the link's queue is full.
  [[nodiscard]] int Send(std::uint8_t type, const std::uint8_t* data, std::uint16_t length) const;

 private:
  std::atomic<boardlink::BoardLink*> link_{nullptr};
};

}  // namespace model
