#include "link/receive_loop.h"

#include <algorithm>
#include <cstddef>

#include "link/frame_bytes_due.h"
#include "link/frame_decoder.h"
#include "link/keep_alive.h"

namespace boardlink {
namespace {

constexpr int STOP_EVENT_INDEX = 1;

bool IsBetweenFrames(std::uint16_t decoderState) {
  const auto state = static_cast<DecoderState>(decoderState);
  return state == DecoderState::Idle || state == DecoderState::FrameDone;
}

}  // namespace

ReceiveLoop::ReceiveLoop(BoardLink& link, FrameSink& sink, std::atomic<std::uint16_t>& decoderState,
                         const sys::Clock& clock)
    : link_(link), sink_(sink), decoderState_(decoderState), clock_(clock) {}

void ReceiveLoop::RequestStop() {
  stopRequested_ = true;
  stopEvent_.Set();
  link_.CancelRead();
}

void ReceiveLoop::LoseBoard(std::uint64_t now) {
  link_.ClosePort();
  boardGone_ = true;
  reopenAttempts_ = 0;
  nextReopen_ = now + REOPEN_INTERVAL_SECONDS;
  sink_.OnBoardLost();
}

bool ReceiveLoop::AwaitBoard() {
  // Nothing to read, and nobody to write to: the pass waits only for a stop or for a message to
  // drop, so the thread sleeps while the board is away.
  const int signalled = sys::WaitFor({&link_.TxEvent(), &stopEvent_}, BOARD_GONE_WAIT_MS);
  if (signalled == STOP_EVENT_INDEX) return false;
  if (signalled != sys::WAIT_TIMED_OUT) link_.DiscardPending();
  const std::uint64_t now = clock_.Seconds();
  if (!link_.IsPortOpen()) {
    if (now < nextReopen_) return false;
    ++reopenAttempts_;
    nextReopen_ = now + REOPEN_INTERVAL_SECONDS;
    if (link_.ReopenBoardPort()) reopenedAt_ = now;
    return false;
  }
  if (now <= reopenedAt_ + BOARD_SETTLE_SECONDS) return false;
  // What the board said while it settled is no message for us.
  link_.Purge();
  boardGone_ = false;
  sink_.OnBoardBack();
  return true;
}

bool ReceiveLoop::TransmitOpportunity(int waitMs) {
  // A look without a wait happens twice a frame; it need not set up a wait to see nothing.
  if (waitMs == 0 && !link_.TxEvent().IsSet()) return false;
  const int signalled = sys::WaitFor({&link_.TxEvent(), &stopEvent_}, waitMs);
  if (signalled == sys::WAIT_TIMED_OUT || signalled == STOP_EVENT_INDEX) return false;
  return link_.WritePending() > 0;
}

unsigned ReceiveLoop::ReceiveThreadProc() {
  readBuffer_[0] = 0;
  std::uint32_t bytesRead = 0;
  std::uint64_t lastActivity = 0;
  std::uint64_t now = 0;
  bool firstPass = true;
  std::uint16_t decoderState = static_cast<std::uint16_t>(DecoderState::Idle);
  decoderState_ = decoderState;

  while (!stopRequested_) {
    if (boardGone_) {
      // The quiet time of the board that is back starts now; the decoder starts afresh, as it sees
      // no byte.
      const bool back = AwaitBoard();
      now = clock_.Seconds();
      if (back) lastActivity = now;
      bytesRead = 0;
      ++passes_;
      continue;
    }
    const std::uint32_t toRead = DecodeStep(decoderState, frame_, readBuffer_, bytesRead, sink_);
    decoderState_.store(decoderState, std::memory_order_relaxed);

    // Without a read the next step sees the same byte again; the decoder expects exactly that.
    if (link_.IsPortOpen() && toRead > 0) {
      // A frame whose length is known is waited for whole instead of a few bytes at a time.
      link_.ExpectBytes(static_cast<int>(FrameBytesStillDue(decoderState, frame_)),
                        FrameLengthStillUnknown(decoderState, frame_));
      const auto wanted = static_cast<int>(std::min<std::size_t>(toRead, sizeof readBuffer_));
      const int delivered = link_.Read(readBuffer_, wanted);
      if (delivered < 0) LoseBoard(clock_.Seconds());
      bytesRead = delivered > 0 ? static_cast<std::uint32_t>(delivered) : 0;
    }

    // Inside a frame the loop does not stop to wait for messages: at the line's rate the next byte
    // is already on its way, and a wait after every byte would fall behind the board. Between
    // frames it waits only after a read that brought nothing; after a byte it just looks, so a
    // stream of bytes outside any frame (line noise) is read at the line's pace instead of one
    // byte per wait, and the driver's queue does not overflow behind it.
    if (bytesRead == 0 || IsBetweenFrames(decoderState)) {
      if (TransmitOpportunity(bytesRead == 0 ? TRANSMIT_WAIT_MS : 0)) lastActivity = now;
    } else {
      lastActivity = now;
    }

    now = clock_.Seconds();
    if (firstPass) {
      // The clock does not start at the loop's start; quiet time counts from the first pass.
      lastActivity = now;
      firstPass = false;
    }
    if (now > lastActivity + KEEP_ALIVE_QUIET_SECONDS) {
      lastActivity = now;
      SendKeepAlive(link_);
    }
    ++passes_;
  }
  return 0;
}

}  // namespace boardlink
