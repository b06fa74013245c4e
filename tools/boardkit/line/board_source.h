// Something besides the host that a board listens to: a capture, a GPS daemon, a sweep program.
//
// The run loop waits on the source's descriptor together with the line, and calls ReadReady when
// there is something to read (or when the source asked to be called at a time of its own). The
// source reads what is ready without blocking and hands it to the board it was made for; the
// loop then lets the board send what that gave it.
#pragma once

namespace boardkit {

class BoardSource {
 public:
  virtual ~BoardSource() = default;

  // The descriptor to wait on for reading; -1 while there is nothing to wait for.
  virtual int Fd() = 0;

  // Milliseconds from `nowSeconds` until the source wants a call whatever its descriptor says (a
  // capture file that keeps its own pace); -1 when only the descriptor matters.
  virtual int WaitMs(double nowSeconds) {
    (void)nowSeconds;
    return -1;
  }

  // Reads what is ready, a bounded amount, without blocking. `nowSeconds` is the run loop's
  // clock, on which the board's time is nowSeconds * 1000 at speed 1.
  virtual void ReadReady(double nowSeconds) = 0;
};

}  // namespace boardkit
