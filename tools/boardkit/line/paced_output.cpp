#include "boardkit/line/paced_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace boardkit {
namespace {

// Enough to ride over a late wake-up of a busy machine, too little to show as a burst.
constexpr double BANKED_SECONDS = 0.025;
// Writing a few bytes at a time keeps the loop from waking for every byte.
constexpr double CHUNK_BYTES = 16.0;
constexpr std::size_t MAX_WRITE = 4096;

}  // namespace

bool PacedOutput::WriteDue(int fd, double nowSeconds) {
  if (lastTime_ < 0) lastTime_ = nowSeconds;
  if (rate_ > 0) {
    credit_ = std::min(credit_ + (nowSeconds - lastTime_) * rate_, rate_ * BANKED_SECONDS);
  }
  lastTime_ = nowSeconds;
  if (queue_.empty()) return true;

  std::size_t allowed = rate_ > 0 ? static_cast<std::size_t>(std::max(credit_, 0.0)) : MAX_WRITE;
  allowed = std::min({allowed, queue_.size(), MAX_WRITE});
  if (allowed == 0) return true;
  std::vector<std::uint8_t> chunk(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(allowed));
  const ssize_t written = write(fd, chunk.data(), chunk.size());
  if (written < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  queue_.erase(queue_.begin(), queue_.begin() + written);
  if (rate_ > 0) credit_ -= static_cast<double>(written);
  return true;
}

double PacedOutput::SecondsUntilNextByte(double nowSeconds) const {
  if (queue_.empty() || rate_ <= 0) return 0;
  const double wanted = std::min(CHUNK_BYTES, static_cast<double>(queue_.size()));
  const double credit = credit_ + (nowSeconds - lastTime_) * rate_;
  return credit >= wanted ? 0 : (wanted - credit) / rate_;
}

}  // namespace boardkit
