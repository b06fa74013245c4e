#include "boardkit/line/board_runner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "boardkit/wire/board_frame_encoder.h"

namespace boardkit {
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

void BoardRunner::Encode() {
  Bytes encoded;
  for (const BoardMessage& m : messages_) {
    encoded.clear();
    EncodeBoardFrame(m.type, m.payload, encoded, m.corruptChecksum);
    output_.Queue(encoded);
  }
  messages_.clear();
}

void BoardRunner::AdvanceBoardTo(SimMillis target) {
  const auto maxLag = static_cast<SimMillis>(MAX_LAG_WALL_SECONDS * speed_ * MILLIS_PER_SECOND);
  boardNow_ = std::max(boardNow_, target - maxLag);
  while (boardNow_ < target && output_.Pending() < queueLowWater_) {
    boardNow_ = std::min(target, boardNow_ + MAX_STEP_MS);
    board_.Advance(boardNow_, messages_);
    Encode();
  }
}

bool BoardRunner::WaitAndReadSources(int waitMs, const std::function<double()>& elapsed) {
  // Room on the line is worth waking for only when nothing holds the bytes back but the reader.
  const bool waitForRoom = output_.Pending() > 0 && output_.Unpaced();
  std::vector<pollfd> fds{{line_.MasterFd(), static_cast<short>(POLLIN | (waitForRoom ? POLLOUT : 0)), 0}};
  // On a line without pacing the reader's pace holds the sources back: they are heard only while
  // the queue is short. A paced line is kept short by the board's own budget of line time.
  const bool sourcesMayRead = !output_.Unpaced() || output_.Pending() < queueLowWater_;
  std::vector<BoardSource*> polled;
  if (sourcesMayRead) {
    const double now = elapsed();
    for (BoardSource* source : sources_) {
      if (const int wait = source->WaitMs(now); wait >= 0) waitMs = std::min(waitMs, wait);
      if (const int fd = source->Fd(); fd >= 0) {
        fds.push_back({fd, POLLIN, 0});
        polled.push_back(source);
      }
    }
  }
  // An interrupting signal ends the wait early, which is what it should.
  poll(fds.data(), fds.size(), waitMs);
  if (!sourcesMayRead) return false;

  bool read = false;
  const double now = elapsed();
  for (BoardSource* source : sources_) {
    bool ready = source->WaitMs(now) == 0;
    for (std::size_t i = 0; i < polled.size() && !ready; ++i) {
      ready = polled[i] == source && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    if (!ready) continue;
    source->ReadReady(now);
    read = true;
  }
  return read;
}

double RunClockSeconds() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int BoardRunner::Run(const volatile std::sig_atomic_t& stop) {
  const std::function<double()> elapsed = [] { return RunClockSeconds(); };
  while (!stop) {
    if (!board_.WantsLine()) return LINE_RELEASED;
    double now = elapsed();
    if (!ReadHost(now)) return 1;
    AdvanceBoardTo(BoardTimeAt(now));
    if (!output_.WriteDue(line_.MasterFd(), now)) return 1;

    now = elapsed();
    int waitMs = idleWaitMs_;
    if (output_.Pending() > 0) {
      waitMs = std::clamp(static_cast<int>(std::ceil(output_.SecondsUntilNextByte(now) * 1000.0)), 1, idleWaitMs_);
      if (output_.Unpaced()) waitMs = idleWaitMs_;  // the wait ends as soon as the line has room
    }
    if (WaitAndReadSources(waitMs, elapsed)) {
      // What the sources heard goes out now, not at the board's next tick.
      if (output_.Pending() < queueLowWater_) {
        board_.Advance(boardNow_, messages_);
        Encode();
      }
    }
  }
  return 0;
}

}  // namespace boardkit
