// How many more bytes the frame being decoded needs at least, from its type and what of its payload
// has come: the receive loop tells the port, so that the receive thread is not woken for every
// few bytes of a frame it cannot finish yet.
//
// Only lengths the board's messages fix are counted: the payload each type carries, a capture's
// header and the frame length in it, the checksum and the end marker. The byte count is a lower
// bound, as escapes only add bytes on the line; a type of no fixed length, and anything between
// frames, needs 0 (no promise). While a capture's header comes, the count is the header's and the
// capture nearly always goes on past it; the port may then sleep a little longer.
#pragma once

#include <cstdint>

#include "link/board_frame.h"

namespace boardlink {

std::uint32_t FrameBytesStillDue(std::uint16_t decoderState, const BoardFrame& frame);

// True while the bytes due are a capture's header, before the frame length in it has come: the
// capture goes on past them unless its frame is empty.
bool FrameLengthStillUnknown(std::uint16_t decoderState, const BoardFrame& frame);

}  // namespace boardlink
