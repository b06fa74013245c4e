// What the dispatcher puts into the capture log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "platform/sys/clock.h"
#include "record/capture_log.h"

namespace {

using model::WM_APP_FLUSH_LOG;
using modeltest::ModelTest;

// Hangs a log on the dispatcher and switches logging on. The constructor body runs after the base
// fixture and the log member exist, so both can be used there.
class CaptureLogging : public ModelTest {
 protected:
  CaptureLogging() {
    dispatchTo.captureLog = &log;
    state->Switches().logEnabled = 1;
  }

  record::CaptureLog log{1};
};

// The 113 bytes are a 10-byte stamp, a 3-byte record head (type and two length bytes) and the 100
// bytes of data and checksum.
TEST_F(CaptureLogging, MessageOf100BytesAddsAStampAndItsRecord) {
  Dispatch(8, {0});  // a first good message makes the next one stamped
  const uint32_t before = log.BufferedBytes();
  Dispatch(6, std::vector<uint8_t>(99, 0));  // 99 bytes and the checksum: 100
  EXPECT_EQ(log.BufferedBytes() - before, 113u);
}

// 3 bytes of head, the data byte and the checksum make 5. A stamp would have made it 15.
TEST_F(CaptureLogging, FirstMessageOfTheRunHasNoStamp) {
  Dispatch(8, {0x42});
  EXPECT_EQ(log.BufferedBytes(), 5u);
}

TEST_F(CaptureLogging, StampCarriesTheLocalTimeAndTheMarker) {
  ASSERT_TRUE(sys::Clock::Instance().SetLocalStart({2004, 12, 31, 23, 58, 0}));
  state->Switches().markerNumber = 300;
  Dispatch(8, {0});
  Dispatch(8, {0});
  // Records: [08 02 00 00 08] [A0 07 00 stamp] [08 02 00 00 08]; read them back through a file.
  std::string pattern = (std::filesystem::temp_directory_path() / "kq3-stamp-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  const std::filesystem::path folder = mkdtemp(pattern.data());
  ASSERT_EQ(log.FlushTo(folder / "LOG.KQ3"), 0);
  std::ifstream in(folder / "LOG.KQ3", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Removed before the size check, which would end the test on a failure.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(bytes.size(), 6u + 5 + 10 + 5);
  // The file begins with 6 bytes of its own and the unstamped first record takes 5, so the stamp
  // fills bytes 11 to 20. Its date is month, day, year within the century, hour, minute. Marker
  // 300 is 0x012C, of which the last stamp byte holds the low part, 0x2C.
  const std::vector<uint8_t> stamp(bytes.begin() + 11, bytes.begin() + 21);
  EXPECT_EQ(stamp[0], 0xA0);
  EXPECT_EQ(stamp[1], 7);
  EXPECT_EQ(stamp[2], 0);
  EXPECT_EQ(std::vector<uint8_t>(stamp.begin() + 3, stamp.begin() + 8), (std::vector<uint8_t>{12, 31, 4, 23, 58}));
  EXPECT_EQ(stamp[9], 0x2C);
}

// With not even a checksum in the payload there is no record to write, yet the 10-byte stamp still
// goes in.
TEST_F(CaptureLogging, EmptyPayloadAddsOnlyItsStamp) {
  Dispatch(8, {0});
  const uint32_t before = log.BufferedBytes();
  DispatchRaw(0, {});
  EXPECT_EQ(log.BufferedBytes() - before, 10u);
}

// The 0 stands where the checksum belongs and does not match. The message is dropped before its
// stamp is written, so the count stays exactly the same.
TEST_F(CaptureLogging, FailedChecksumAddsNothing) {
  Dispatch(8, {0});
  const uint32_t before = log.BufferedBytes();
  DispatchRaw(4, {6, 0});
  EXPECT_EQ(log.BufferedBytes(), before);
}

// The fifth message adds 1014 bytes with its stamp and brings the total to 5060, past the limit.
TEST_F(CaptureLogging, AsksForAFlushOnceMoreThan4096BytesWait) {
  const std::vector<uint8_t> kilobyte(1000, 0);
  for (int i = 0; i < 4; ++i) Dispatch(6, kilobyte);
  EXPECT_EQ(window.Count(WM_APP_FLUSH_LOG), 0);  // 4 x 1004 + 3 stamps = 4046
  Dispatch(6, kilobyte);
  EXPECT_EQ(window.Count(WM_APP_FLUSH_LOG), 1);
}

// Either message alone would exceed the flush limit if it were buffered.
TEST_F(CaptureLogging, LoggingOffBuffersAndPostsNothing) {
  state->Switches().logEnabled = 0;
  const std::vector<uint8_t> big(5000, 0);
  Dispatch(6, big);
  Dispatch(6, big);
  EXPECT_EQ(log.BufferedBytes(), 0u);
  EXPECT_EQ(window.Count(WM_APP_FLUSH_LOG), 0);
}

}  // namespace
