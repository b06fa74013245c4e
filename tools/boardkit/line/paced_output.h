// The board's transmit queue, written out no faster than the serial line would carry it.
//
// A token bucket: the line earns bytes at its rate and may bank a few (so a short wait in the
// loop does not lose line time), never more, so the long-run rate stays the line's.
#pragma once

#include <cstddef>
#include <deque>

#include "boardkit/wire/byte_writer.h"

namespace boardkit {

class PacedOutput {
 public:
  // `bytesPerSecond` 0 writes as fast as the reader takes the bytes.
  explicit PacedOutput(double bytesPerSecond) : rate_(bytesPerSecond) {}

  void Queue(const Bytes& bytes) { queue_.insert(queue_.end(), bytes.begin(), bytes.end()); }
  std::size_t Pending() const { return queue_.size(); }
  bool Unpaced() const { return rate_ <= 0; }

  // Writes what the line allows by `nowSeconds` to `fd` (non-blocking). False on a write error
  // other than a full buffer.
  bool WriteDue(int fd, double nowSeconds);

  // Seconds until the next byte may go, 0 when one may go now or nothing is queued.
  double SecondsUntilNextByte(double nowSeconds) const;

 private:
  double rate_;
  double credit_ = 0;
  double lastTime_ = -1;
  std::deque<std::uint8_t> queue_;
};

}  // namespace boardkit
