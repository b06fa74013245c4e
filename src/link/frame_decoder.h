// The board-to-host frame decoder: one state step per read of the serial port.
//
// The receive loop reads at most one byte at a time and calls DecodeStep after every read, also
// after a read that timed out. A step either consumes the byte or leaves it, which is why each step
// says how many bytes to read before the next one: when it says 0, the next step sees the same
// stale byte again, and the states that accept that (Idle, FrameDone) do not look at it.
#pragma once

#include <cstdint>

#include "link/board_frame.h"
#include "link/frame_sink.h"

namespace boardlink {

// The state numbers. The caller keeps the number between steps as a u16 (the receiver state holds
// it), so the values are fixed.
enum class DecoderState : std::uint16_t {
  Idle = 0,         // begin a new frame without reading
  AwaitEscape = 1,  // the 11 of the start 11 12
  AwaitStart = 2,   // the 12 of the start
  Type = 3,
  Payload = 4,
  PayloadEscape = 5,  // an 11 inside the frame: 13 ends it, 14 stands for 11, anything else breaks it
  FrameDone = 6,      // the frame was delivered; next pass begins the next one
  TypeFiller = 7,     // the byte after a type 11, skipped whatever it is
};

// Advances `decoderState` by what the last read delivered: `count` bytes at `bytes`, of which only
// the first is examined; a count of 0 means the read delivered nothing (it timed out or failed).
// A frame that completes goes to `sink` before the call returns. A frame that breaks (a wrong start
// byte, a time-out inside it, 11 followed by anything but 13 or 14, a payload beyond
// BOARD_FRAME_MAX_PAYLOAD bytes) is dropped silently and the decoder waits for the next start.
// A state number outside 0..7 counts as Idle.
//
// Returns the number of bytes the caller is to read before the next step: 0 or 1.
std::uint32_t DecodeStep(std::uint16_t& decoderState, BoardFrame& frame, const std::uint8_t* bytes,
                         std::uint32_t count, FrameSink& sink);

}  // namespace boardlink
