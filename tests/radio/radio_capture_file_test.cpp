// A capture file keeps its own pace: it begins when the analyzer first chooses a measuring mode,
// and its last frame cannot come before the capture's own span has passed since then. Every
// frame arrives, read back with the analyzer's own frame decoder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "link/frame_decoder.h"
#include "radio/analyzer_expectation.h"
#include "support/analyzer_process.h"

namespace radiotest {
namespace {

class Captures : public boardlink::FrameSink {
 public:
  void OnFrame(std::uint8_t type, const std::uint8_t*, std::uint16_t) override {
    if (type == 18) {
      ++count;
      last = std::chrono::steady_clock::now();
    }
  }
  int count = 0;
  std::chrono::steady_clock::time_point last;
};

TEST(CaptureFile, KeepsTheCapturesPaceFromTheFirstMeasuringMode) {
  const char* name = "tcpdump_ieee802.11_exthdr";  // 18 frames heard over 3.4 s
  const PcapFile pcap = ReadPcapFile(PcapPath(name));
  auto u32 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  };
  double first = -1, last = 0;
  int heard = 0;
  for (std::size_t i = 0; i < pcap.records.size(); ++i) {
    if ((u32(pcap.packets[i], 4) & (1u << 15)) != 0) continue;  // radiotap TX flags: sent, not heard
    const double t = u32(pcap.records[i], 0) + u32(pcap.records[i], 4) * 1e-6;
    if (first < 0) first = t;
    last = t;
    ++heard;
  }
  ASSERT_EQ(heard, 18);
  const auto span = std::chrono::duration<double>(last - first);

  kq3test::TempFolder folder;
  RadioProcess radio(folder.Path(), {"--pcap", PcapPath(name).string(), "--unpaced"});
  ASSERT_FALSE(radio.Device().empty()) << radio.Stderr();
  const int line = open(radio.Device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(line, 0);
  termios tio{};
  tcgetattr(line, &tio);
  cfmakeraw(&tio);
  tcsetattr(line, TCSANOW, &tio);
  const auto modeSent = std::chrono::steady_clock::now();
  const std::uint8_t scanAll[] = {0x11, 0x12, 0x03, 0x04, 0x11, 0x13};
  ASSERT_EQ(write(line, scanAll, sizeof scanAll), static_cast<ssize_t>(sizeof scanAll));

  Captures captures;
  boardlink::BoardFrame frame{};
  std::uint16_t state = 0;
  std::uint8_t buffer[4096];
  const auto deadline = modeSent + std::chrono::seconds(20);
  while (captures.count < heard && std::chrono::steady_clock::now() < deadline) {
    pollfd p{line, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(line, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
      while (boardlink::DecodeStep(state, frame, &buffer[i], 1, captures) == 0) {
      }
    }
  }
  close(line);
  ASSERT_EQ(captures.count, heard) << radio.Stderr();
  EXPECT_GE(std::chrono::duration<double>(captures.last - modeSent).count(), span.count());
  EXPECT_EQ(radio.Stop(), 0);
}

}  // namespace
}  // namespace radiotest
