// What sits on the board's end of the line: it hears the host's messages and, as time passes,
// has messages of its own to send. The run loop drives one of these, whatever makes up the
// messages: the simulated scene, or a recorded session played back.
#pragma once

#include <vector>

#include "boardkit/behaviour/sim_time.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/wire/host_message_decoder.h"

namespace boardkit {

class BoardBehaviour {
 public:
  virtual ~BoardBehaviour() = default;

  // What the host sent. Answers are queued for the next Advance.
  virtual void OnHostMessage(const HostMessage& message, SimMillis now) = 0;

  // Appends to `out` everything due by `now`. Calls must come with non-decreasing times.
  virtual void Advance(SimMillis now, std::vector<BoardMessage>& out) = 0;

  // False while the board has nothing behind it (a radio that went away): the run on the line
  // then ends, so that the host sees the line go, as it sees an unplugged board.
  virtual bool WantsLine() const { return true; }
};

}  // namespace boardkit
