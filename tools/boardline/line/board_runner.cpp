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
// not pile up old measurements, it skips them. Both are for a board at real time; a faster one
// has a queue as much longer and waits as much shorter, so that they span the same wall time.
constexpr std::size_t QUEUE_LOW_WATER = 512;
constexpr int IDLE_WAIT_MS = 10;
constexpr std::size_t READ_CHUNK = 256;
// The board is advanced in steps no longer than its shortest timer's period, so that a clock
// running faster than the wall's does not skip ticks between two passes of the loop.
constexpr SimMillis MAX_STEP_MS = 10;
// A board that fell further behind than this (its line full) skips the rest, as a real board
// skips measurements it cannot send; it does not catch up in a burst.
constexpr double MAX_LAG_WALL_SECONDS = 0.05;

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
      board_.OnHostMessage(decoder_.Message(), BoardTimeAt(now));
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

BoardRunner::BoardRunner(const PseudoTerminal& line, BoardBehaviour& board, PacedOutput& output, HostLog& log,
                         double speed)
    : line_(line),
      board_(board),
      output_(output),
      log_(log),
      speed_(speed),
      queueLowWater_(static_cast<std::size_t>(QUEUE_LOW_WATER * speed)),
      idleWaitMs_(std::max(1, static_cast<int>(IDLE_WAIT_MS / speed))) {}

SimMillis BoardRunner::BoardTimeAt(double wallSeconds) const {
  return static_cast<SimMillis>(wallSeconds * speed_ * MILLIS_PER_SECOND);
}

void BoardRunner::AdvanceBoardTo(SimMillis target) {
  const auto maxLag = static_cast<SimMillis>(MAX_LAG_WALL_SECONDS * speed_ * MILLIS_PER_SECOND);
  boardNow_ = std::max(boardNow_, target - maxLag);
  Bytes encoded;
  while (boardNow_ < target && output_.Pending() < queueLowWater_) {
    boardNow_ = std::min(target, boardNow_ + MAX_STEP_MS);
    messages_.clear();
    board_.Advance(boardNow_, messages_);
    for (const BoardMessage& m : messages_) {
      encoded.clear();
      EncodeBoardFrame(m.type, m.payload, encoded, m.corruptChecksum);
      output_.Queue(encoded);
    }
  }
}

int BoardRunner::Run(const volatile std::sig_atomic_t& stop) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (!stop) {
    double now = elapsed();
    if (!ReadHost(now)) return 1;
    AdvanceBoardTo(BoardTimeAt(now));
    if (!output_.WriteDue(line_.MasterFd(), now)) return 1;

    now = elapsed();
    int waitMs = idleWaitMs_;
    if (output_.Pending() > 0) {
      waitMs = std::clamp(static_cast<int>(std::ceil(output_.SecondsUntilNextByte(now) * 1000.0)), 1, idleWaitMs_);
    }
    pollfd fd{line_.MasterFd(), POLLIN, 0};
    poll(&fd, 1, waitMs);  // an interrupting signal ends the wait early, which is what it should
  }
  return 0;
}

}  // namespace boardsim
