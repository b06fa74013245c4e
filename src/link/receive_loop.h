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
// When a read fails (the board's device went away, hung up or ended) the board is gone: the loop
// closes the port, tells the sink, drops what is queued for the board, and tries to open the same
// device again about once a second. A board found there is given a moment to settle, as at
// start-up, then the port is purged and the sink told that the board is back.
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
// While the board is gone the port is tried again once every this many seconds.
inline constexpr std::uint64_t REOPEN_INTERVAL_SECONDS = 1;
// A board that is back gets more than this long before it is listened to and asked who it is: the
// pause a board needs after its line opens.
inline constexpr std::uint64_t BOARD_SETTLE_SECONDS = 2;
// How long one pass waits while the board is gone: a quarter of a second, the pace of a silent
// board's read time-outs, so the clock's seconds are noticed soon and the thread stays quiet.
inline constexpr int BOARD_GONE_WAIT_MS = 250;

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
  // Attempts to open the port again since the board was last lost: lets a test see the pace.
  std::uint64_t ReopenAttempts() const { return reopenAttempts_; }

 private:
  // Waits up to waitMs for a message; true when messages were taken from the queue.
  bool TransmitOpportunity(int waitMs);
  // A read failed: the board is gone.
  void LoseBoard(std::uint64_t now);
  // One pass while the board is gone: waits a little, drops what was queued, tries the port again
  // when it is time, and once a board has settled there purges the port and takes it back. True
  // when the board is back.
  bool AwaitBoard();

  BoardLink& link_;
  FrameSink& sink_;
  std::atomic<std::uint16_t>& decoderState_;  // published after every step; others only read it
  const sys::Clock& clock_;

  std::atomic<bool> stopRequested_{false};
  std::atomic<std::uint64_t> passes_{0};
  std::atomic<std::uint64_t> reopenAttempts_{0};
  // The board's state while it is gone (receive thread only).
  bool boardGone_ = false;
  std::uint64_t nextReopen_ = 0;  // when the port is next tried
  std::uint64_t reopenedAt_ = 0;  // when it opened again; it is settling while the port is open
  sys::Event stopEvent_{sys::ResetMode::Manual};

  BoardFrame frame_;
  // Every read asks for one byte: the decoder takes one step per byte.
  std::uint8_t readBuffer_[1] = {};
};

}  // namespace boardlink
