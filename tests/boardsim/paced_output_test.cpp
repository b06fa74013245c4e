// The board's output pace over a real pseudo-terminal: 3840 bytes a second, measured by the
// reader over three seconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "boardkit/line/paced_output.h"
#include "boardkit/line/pseudo_terminal.h"

namespace boardkit {
namespace {

// One test feeds a queue into the master end of a pseudo-terminal and reads the device end in the
// same loop, so the pace is judged from bytes that really arrived, against steady-clock seconds.
// The other passes a rate of 0 and a fixed time of 0.0, and expects a single WriteDue call to
// empty the queue.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(PacedOutput, HoldsTheLineTo3840BytesASecond) {
  sys::Result<PseudoTerminal> line = PseudoTerminal::Open();
  ASSERT_TRUE(line) << line.Reason();
  const int reader = open(line->DevicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  constexpr std::size_t TOTAL = 3840 * 3;
  PacedOutput output(3840.0);
  output.Queue(Bytes(TOTAL, 0x5A));
  std::size_t received = 0;
  double first = 0, last = 0;
  std::size_t firstChunk = 0;
  const double deadline = Now() + 10.0;
  while (received < TOTAL && Now() < deadline) {
    ASSERT_TRUE(output.WriteDue(line->MasterFd(), Now()));
    pollfd fd{reader, POLLIN, 0};
    poll(&fd, 1, 2);
    std::uint8_t buffer[1024];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    if (n > 0) {
      if (received == 0) first = Now(), firstChunk = static_cast<std::size_t>(n);
      received += static_cast<std::size_t>(n);
      last = Now();
    }
  }
  close(reader);
  ASSERT_EQ(received, TOTAL);
  // The clock starts when the first chunk is already in, so its bytes are left out of the count.
  // With a first chunk of 8, the other 11512 bytes should take about 2.998 s, which gives 3840.
  const double rate = static_cast<double>(received - firstChunk) / (last - first);
  EXPECT_NEAR(rate, 3840.0, 3840.0 * 0.03);
}

TEST(PacedOutput, UnpacedWritesAllAtOnce) {
  sys::Result<PseudoTerminal> line = PseudoTerminal::Open();
  ASSERT_TRUE(line) << line.Reason();
  PacedOutput output(0.0);
  output.Queue(Bytes(1000, 1));
  ASSERT_TRUE(output.WriteDue(line->MasterFd(), 0.0));
  EXPECT_EQ(output.Pending(), 0u);
  EXPECT_EQ(output.SecondsUntilNextByte(0.0), 0.0);
}

}  // namespace
}  // namespace boardkit
