// The receive thread's work: read the board's stream one byte at a time, decode frames, write the
// waiting messages between frames, and send a keep-alive when the line has been quiet.
//
// Waiting messages go out at a transmit opportunity: after a read that delivered nothing, and
// whenever the decoder is between frames. At one opportunity every waiting message is written, in
// order: they are whole frames, so they cannot cut into each other, and a channel command queued
// behind a mode command then leaves with it instead of waiting for the next frame boundary while
// the board streams.
//
// Inside a frame whose length its type fixes, the loop tells the port how many bytes the frame
// still needs at least, so the thread sleeps while they are on the line instead of waking for every
// few of them; the frame is still handed on as soon as it is complete.
//
// Times are whole seconds of the given clock, so tests move the clock instead of waiting. The loop
// runs until RequestStop, which any thread may call; it then ends within one pass.
#pragma once

#include <atomic>
#include <cstdint>

#include "link/board_frame.h"
#include "link/board_link.h"
#include "link/frame_sink.h"
#include "platform/sys/clock.h"
#include "platform/sys/event.h"

namespace boardlink {

// A line that has carried nothing but frame boundaries and time-outs for longer than this gets
// a keep-alive.
inline constexpr std::uint64_t KEEP_ALIVE_QUIET_SECONDS = 10;
// How long a transmit opportunity waits for a message to be queued.
inline constexpr int TRANSMIT_WAIT_MS = 10;

class ReceiveLoop {
 public:
  // `decoderState` is where the decoder's state number lives between bytes (the receiver state's
  // field); the loop is its only user while it runs. Frames go to `sink` on the loop's thread.
  ReceiveLoop(BoardLink& link, FrameSink& sink, std::atomic<std::uint16_t>& decoderState, const sys::Clock& clock);
  ReceiveLoop(const ReceiveLoop&) = delete;
  ReceiveLoop& operator=(const ReceiveLoop&) = delete;

  // The thread's entry. Returns 0 once RequestStop was called; at once if it was called before.
  unsigned ReceiveThreadProc();

  // Asks the loop to end and wakes it from a read or a transmit wait. Join the thread afterwards.
  void RequestStop();

  // Passes completed since the loop started: lets a test know the loop has moved on (each pass
  // is one decoder step, at most one read and at most one transmit opportunity).
  std::uint64_t PassCount() const { return passes_; }

 private:
  // Waits up to waitMs for a message; true when messages were taken from the queue.
  bool TransmitOpportunity(int waitMs);

  BoardLink& link_;
  FrameSink& sink_;
  std::atomic<std::uint16_t>& decoderState_;  // published after every step; others only read it
  const sys::Clock& clock_;

  std::atomic<bool> stopRequested_{false};
  std::atomic<std::uint64_t> passes_{0};
  sys::Event stopEvent_{sys::ResetMode::Manual};

  BoardFrame frame_;
  // Every read asks for one byte: the decoder takes one step per byte.
  std::uint8_t readBuffer_[1] = {};
};

}  // namespace boardlink
