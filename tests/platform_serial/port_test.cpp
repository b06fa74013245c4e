#include "platform/serial/port.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform_serial/pseudo_terminal.h"
#include "platform_sys/temp_folder.h"

namespace {

using kq3test::PseudoTerminal;
using serial::Port;

// Long enough for a loaded machine to pass bytes through the terminal; only ever waited out when
// a test is about to fail.
constexpr int DELIVERY_TIMEOUT_MS = 5000;

class PortOnPseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.IsOpen());
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    ASSERT_TRUE(port.Configure());
  }

  // Reads until `count` bytes have come or a read delivers none.
  std::vector<std::uint8_t> ReadAll(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[64];
    while (bytes.size() < count) {
      const int n = port.Read(buffer, static_cast<int>(std::min(sizeof buffer, count - bytes.size())));
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }

  PseudoTerminal pty;
  Port port;
};

std::vector<std::uint8_t> EveryByteValue() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

// XON/XOFF (0x11, 0x13) are the board's own frame bytes, and CR, LF, NUL, ^C, ^V and 0xFF would
// all be changed or eaten by a terminal that is not raw.
TEST_F(PortOnPseudoTerminal, EveryByteValueComesInUnchanged) {
  const auto bytes = EveryByteValue();
  ASSERT_TRUE(pty.Send(bytes));
  EXPECT_EQ(ReadAll(bytes.size()), bytes);
  // Nothing echoed back to the board.
  EXPECT_TRUE(pty.Receive(1, 0).empty());
}

TEST_F(PortOnPseudoTerminal, EveryByteValueGoesOutUnchanged) {
  const auto bytes = EveryByteValue();
  ASSERT_EQ(port.Write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  EXPECT_EQ(pty.Receive(bytes.size(), DELIVERY_TIMEOUT_MS), bytes);
}

TEST_F(PortOnPseudoTerminal, TheLineIsSetToTheBoardsSettings) {
  termios t{};
  ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);  // a master reports its slave's settings
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(PortOnPseudoTerminal, AReadReturnsWithWhatHasArrivedWithoutWaitingForMore) {
  ASSERT_TRUE(pty.Send({0x11, 0x12, 0x05}));
  std::uint8_t buffer[100] = {};
  std::vector<std::uint8_t> got;
  while (got.size() < 3) {
    const int n = port.Read(buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_EQ(got, (std::vector<std::uint8_t>{0x11, 0x12, 0x05}));
}

TEST_F(PortOnPseudoTerminal, AReadWithNoDataReturnsNothingAfterItsTimeOut) {
  std::uint8_t byte = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.Read(&byte, 1), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(serial::READ_TIMEOUT_BASE_MS + serial::READ_TIMEOUT_PER_BYTE_MS));
}

// A serial card hands a frame on in pieces of a few bytes, each of which would wake a reader that
// waits for the device. Told how many bytes it needs, the port sleeps while they are on the line
// and takes the whole frame from the device at once. The frame is far longer on the line (some
// 0.8 s) than the pieces take to write, so they have all come when the sleep ends.
constexpr std::size_t FRAME_BYTES = 3000;
constexpr std::size_t PIECE_BYTES = 16;

TEST_F(PortOnPseudoTerminal, AReadThatExpectsAWholeFrameTakesItInOneReadOfTheDevice) {
  std::vector<std::uint8_t> frame(FRAME_BYTES);
  std::iota(frame.begin(), frame.end(), std::uint8_t{0});
  auto piece = [&frame](std::size_t at) -> std::vector<std::uint8_t> {
    const auto from = frame.begin() + static_cast<std::ptrdiff_t>(at);
    return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(std::min(PIECE_BYTES, FRAME_BYTES - at)));
  };
  std::vector<std::uint8_t> got(FRAME_BYTES);

  // Told nothing, a read hands on the first piece: every later piece would wake the reader again.
  ASSERT_TRUE(pty.Send(piece(0)));
  std::uint64_t readsBefore = port.DeviceReads();
  EXPECT_EQ(port.Read(got.data(), static_cast<int>(FRAME_BYTES)), static_cast<int>(PIECE_BYTES));
  EXPECT_EQ(port.DeviceReads() - readsBefore, 1u);

  ASSERT_TRUE(pty.Send(piece(0)));
  port.ExpectBytes(static_cast<int>(FRAME_BYTES));
  std::thread board([&] {
    for (std::size_t at = PIECE_BYTES; at < FRAME_BYTES; at += PIECE_BYTES) ASSERT_TRUE(pty.Send(piece(at)));
  });
  readsBefore = port.DeviceReads();
  const int n = port.Read(got.data(), static_cast<int>(FRAME_BYTES));
  board.join();
  EXPECT_EQ(port.DeviceReads() - readsBefore, 1u);
  ASSERT_EQ(n, static_cast<int>(FRAME_BYTES));
  EXPECT_EQ(got, frame);
}

// A frame that ends before the length the port was told, with nothing behind it, is still read:
// the read waits no longer than its time-out, and hands on what came.
TEST_F(PortOnPseudoTerminal, AReadExpectingMoreThanComesReturnsWhatCameAtItsTimeOut) {
  ASSERT_TRUE(pty.Send({1, 2, 3}));
  port.ExpectBytes(1000);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3), (std::vector<std::uint8_t>{1, 2, 3}));
  // With nothing at all on the line the read times out as before.
  EXPECT_EQ(port.Read(buffer, 1), 0);
}

// How many times the calling thread has gone to sleep so far.
long VoluntarySwitchesOfThisThread() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Bytes that come later than the line could have carried them (a writer that pauses, pieces that
// fall unevenly) are waited for like any others: the reader sleeps once for the line, then the
// device wakes it when they come, however long that takes. It must not sleep over and over for
// the few bytes still missing.
TEST_F(PortOnPseudoTerminal, BytesThatComeLaterThanTheLineCarriesThemWakeTheReaderOnce) {
  struct Case {
    const char* what;
    std::size_t sentAtOnce;
    std::size_t sentLater;
  };
  for (const Case c : {Case{"one byte short", 99, 1}, Case{"all of it late", 0, 100},
                       Case{"two pieces short", 68, 32}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> frame(c.sentAtOnce + c.sentLater);
    std::iota(frame.begin(), frame.end(), std::uint8_t{1});
    if (c.sentAtOnce > 0) {
      ASSERT_TRUE(pty.Send(std::vector<std::uint8_t>(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(c.sentAtOnce))));
    }
    std::thread board([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ASSERT_TRUE(pty.Send(std::vector<std::uint8_t>(frame.begin() + static_cast<std::ptrdiff_t>(c.sentAtOnce), frame.end())));
    });
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[256] = {};
    const long switchesBefore = VoluntarySwitchesOfThisThread();
    while (got.size() < frame.size()) {
      port.ExpectBytes(static_cast<int>(frame.size() - got.size()));
      const int n = port.Read(buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    const long sleeps = VoluntarySwitchesOfThisThread() - switchesBefore;
    board.join();
    EXPECT_EQ(got, frame);
    // Each read sleeps at most once for the line and then waits for the device; the frame takes
    // two reads at most here (the second when the bytes there at first fall short), so four times.
    // Sleeping again for what is still missing would go past that at once.
    EXPECT_LE(sleeps, 4);
  }
}

TEST_F(PortOnPseudoTerminal, AReadAfterTheBoardHungUpFails) {
  pty.CloseMaster();
  std::uint8_t byte = 0;
  EXPECT_EQ(port.Read(&byte, 1), -1);
}

// The receive loop reads one byte at a time; the port takes many from the device at once and must
// hand every one of them out, in order, across reads of any size and across the device's chunks.
TEST_F(PortOnPseudoTerminal, ByteByByteReadsGetEveryByteInOrder) {
  std::vector<std::uint8_t> sent;
  for (int round = 0; round < 40; ++round) {
    const auto bytes = EveryByteValue();
    sent.insert(sent.end(), bytes.begin(), bytes.end());
  }
  ASSERT_TRUE(pty.Send(sent));
  std::vector<std::uint8_t> got;
  std::uint8_t byte = 0;
  while (got.size() < sent.size() && port.Read(&byte, 1) == 1) got.push_back(byte);
  EXPECT_EQ(got, sent);
}

// A board writes a few bytes at a time at the line's pace, so the port's takes from the device are
// small and many. Nothing may be lost or reordered on the way, however the writes fall.
TEST_F(PortOnPseudoTerminal, SmallWritesAtThePaceOfALineAllArriveInOrder) {
  constexpr int WRITES = 48;
  constexpr int WRITE_BYTES = 16;
  std::vector<std::uint8_t> sent;
  for (int i = 0; i < WRITES * WRITE_BYTES; ++i) sent.push_back(static_cast<std::uint8_t>(i * 7));
  std::thread board([&] {
    for (int i = 0; i < WRITES; ++i) {
      const auto from = sent.begin() + i * WRITE_BYTES;
      if (!pty.Send(std::vector<std::uint8_t>(from, from + WRITE_BYTES))) return;
      // 16 bytes take about 4 ms on the board's line.
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  });
  std::vector<std::uint8_t> got;
  std::uint8_t byte = 0;
  while (got.size() < sent.size() && port.Read(&byte, 1) == 1) got.push_back(byte);
  board.join();
  EXPECT_EQ(got, sent);
}

TEST_F(PortOnPseudoTerminal, BytesThatArrivedBeforeAHangUpAreStillRead) {
  ASSERT_TRUE(pty.Send({7, 8, 9}));
  std::uint8_t first = 0;
  ASSERT_EQ(port.Read(&first, 1), 1);  // the port has taken what was there
  pty.CloseMaster();
  EXPECT_EQ(first, 7);
  EXPECT_EQ(ReadAll(2), (std::vector<std::uint8_t>{8, 9}));
  EXPECT_EQ(port.Read(&first, 1), -1);
}

TEST_F(PortOnPseudoTerminal, CancelReadWakesAReadThatWouldWaitLong) {
  // This read would wait a minute for its first byte; in the second case the port has taken and
  // handed out a byte before; in the third it sleeps while a frame longer than the minute is on
  // the line.
  constexpr int LONG_READ = 60000;
  enum class Before { Nothing, ASmallTake, AnExpectedFrame };
  for (const Before before : {Before::Nothing, Before::ASmallTake, Before::AnExpectedFrame}) {
    SCOPED_TRACE(static_cast<int>(before));
    // A new open clears the earlier case's cancel.
    port.Close();
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    ASSERT_TRUE(port.Configure());
    std::vector<std::uint8_t> buffer(LONG_READ);
    if (before == Before::ASmallTake) {
      ASSERT_TRUE(pty.Send({0x42}));
      ASSERT_EQ(port.Read(buffer.data(), 1), 1);
    }
    if (before == Before::AnExpectedFrame) {
      ASSERT_TRUE(pty.Send({0x42}));
      port.ExpectBytes(1'000'000);
    }
    int result = -2;
    std::thread reader([&] { result = port.Read(buffer.data(), LONG_READ); });
    port.CancelRead();
    reader.join();
    EXPECT_EQ(result, 0);
    // Cancelled reads stay cancelled: the receive loop may come round once more before it stops.
    EXPECT_EQ(port.Read(buffer.data(), LONG_READ), 0);
  }
}

TEST_F(PortOnPseudoTerminal, PurgeDiscardsBytesNotYetRead) {
  ASSERT_TRUE(pty.Send({1, 2, 3, 4}));
  // The bytes must have reached the port before the purge can discard them.
  std::uint8_t first = 0;
  ASSERT_EQ(port.Read(&first, 1), 1);
  EXPECT_TRUE(port.Purge());
  ASSERT_TRUE(pty.Send({0x5A}));
  EXPECT_EQ(ReadAll(1), std::vector<std::uint8_t>{0x5A});
}

TEST_F(PortOnPseudoTerminal, ASecondOpenOfTheSameDeviceFailsUntilTheFirstCloses) {
  Port second;
  EXPECT_FALSE(second.Open(pty.SlavePath()));
  EXPECT_FALSE(second.IsOpen());
  port.Close();
  EXPECT_TRUE(second.Open(pty.SlavePath()));
}

TEST_F(PortOnPseudoTerminal, OpenClearsAnEarlierCancel) {
  port.CancelRead();
  port.Close();
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  ASSERT_TRUE(pty.Send({0x42}));
  EXPECT_EQ(ReadAll(1), std::vector<std::uint8_t>{0x42});
}

TEST_F(PortOnPseudoTerminal, AnOpenPortRefusesASecondOpen) { EXPECT_FALSE(port.Open(pty.SlavePath())); }

TEST(Port, OpenFailsForAMissingDevice) {
  kq3test::TempFolder folder;
  Port port;
  EXPECT_FALSE(port.Open((folder.Path() / "ttyMissing").string()));
  EXPECT_FALSE(port.IsOpen());
}

TEST(Port, ConfigureFailsOnDevicesThatAreNoTerminal) {
  kq3test::TempFolder folder;
  const auto file = folder.Path() / "not-a-port";
  std::ofstream(file) << "x";
  for (const std::string& path : {file.string(), std::string("/dev/null")}) {
    Port port;
    ASSERT_TRUE(port.Open(path)) << path;
    EXPECT_FALSE(port.Configure()) << path;
  }
}

TEST(Port, AClosedPortNeitherReadsNorWrites) {
  Port port;
  std::uint8_t byte = 0;
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Configure());
  EXPECT_EQ(port.Read(&byte, 1), -1);
  EXPECT_EQ(port.Write(&byte, 1), -1);
  EXPECT_FALSE(port.Purge());
  port.CancelRead();
  port.Close();
}

}  // namespace
