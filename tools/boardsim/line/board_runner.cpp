#include "line/board_runner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "wire/board_frame_encoder.h"

namespace boardsim {
namespace {

// The board is asked for more only while the queue is short: a board whose line is full does
// not pile up old measurements, it skips them.
constexpr std::size_t QUEUE_LOW_WATER = 512;
constexpr int IDLE_WAIT_MS = 10;
constexpr std::size_t READ_CHUNK = 256;

}  // namespace

void BoardRunner::LogDropped(double now) {
  if (Bytes dropped = decoder_.TakeDropped(); !dropped.empty()) log_.Garbage(now, dropped);
}

void BoardRunner::OnHostByte(std::uint8_t byte, double now) {
  const HostDecodeStatus status = decoder_.Feed(byte);
  if (status == HostDecodeStatus::NeedMore) return;
  LogDropped(now);  // the log keeps the order in which things arrived
  switch (status) {
    case HostDecodeStatus::NeedMore:
      return;
    case HostDecodeStatus::KeepAlive:
      log_.KeepAlive(now);
      return;
    case HostDecodeStatus::Message:
      log_.Message(now, decoder_.Message());
      board_.OnHostMessage(decoder_.Message(), static_cast<SimMillis>(now * MILLIS_PER_SECOND));
      return;
  }
}

bool BoardRunner::ReadHost(double now) {
  std::uint8_t buffer[READ_CHUNK];
  for (;;) {
    const ssize_t n = read(line_.MasterFd(), buffer, sizeof buffer);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) OnHostByte(buffer[i], now);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    return false;  // the line is gone
  }
  LogDropped(now);
  return true;
}

int BoardRunner::Run(const volatile std::sig_atomic_t& stop) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  Bytes encoded;
  while (!stop) {
    double now = elapsed();
    if (!ReadHost(now)) return 1;
    if (output_.Pending() < QUEUE_LOW_WATER) {
      messages_.clear();
      board_.Advance(static_cast<SimMillis>(now * MILLIS_PER_SECOND), messages_);
      for (const BoardMessage& m : messages_) {
        encoded.clear();
        EncodeBoardFrame(m.type, m.payload, encoded, m.corruptChecksum);
        output_.Queue(encoded);
      }
    }
    if (!output_.WriteDue(line_.MasterFd(), now)) return 1;

    now = elapsed();
    int waitMs = IDLE_WAIT_MS;
    if (output_.Pending() > 0) {
      waitMs = std::clamp(static_cast<int>(std::ceil(output_.SecondsUntilNextByte(now) * 1000.0)), 1, IDLE_WAIT_MS);
    }
    pollfd fd{line_.MasterFd(), POLLIN, 0};
    poll(&fd, 1, waitMs);  // an interrupting signal ends the wait early, which is what it should
  }
  return 0;
}

}  // namespace boardsim
