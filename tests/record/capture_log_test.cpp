#include "record/capture_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys/file_root.h"
#include "record/time_stamp.h"

namespace {

namespace fs = std::filesystem;
using record::CaptureLog;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CaptureLogFile : public testing::Test {
 protected:
  CaptureLogFile() {
    std::string pattern = (fs::temp_directory_path() / "kq3-capture-log-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    file = folder / "LOG.KQ3";
  }
  ~CaptureLogFile() override { fs::remove_all(folder); }

  fs::path folder;
  fs::path file;
  CaptureLog log{1};
};

const std::vector<uint8_t> HEADER = {0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33};

std::vector<uint8_t> HeaderAnd(std::initializer_list<uint8_t> records) {
  std::vector<uint8_t> bytes = HEADER;
  for (uint8_t b : records) bytes.push_back(b);
  return bytes;
}

TEST_F(CaptureLogFile, FirstFlushCreatesTheFileWithItsHeader) {
  const uint8_t payload[] = {1, 2, 3};
  log.AppendRecord(6, payload, 3);
  ASSERT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{0xD0, 0x03, 0x00, 0x4B, 0x51, 0x33, 6, 3, 0, 1, 2, 3}));
  EXPECT_EQ(log.BufferedBytes(), 0u);
}

TEST_F(CaptureLogFile, LaterFlushesAppendWithoutASecondHeader) {
  const uint8_t a[] = {0xAA};
  const uint8_t b[] = {0xBB, 0xBC};
  log.AppendRecord(1, a, 1);
  log.FlushTo(file);
  log.AppendRecord(2, b, 2);
  log.FlushTo(file);
  EXPECT_EQ(ReadFile(file), HeaderAnd({1, 1, 0, 0xAA, 2, 2, 0, 0xBB, 0xBC}));
}

TEST_F(CaptureLogFile, DeletedFileIsStartedAgainWithAHeader) {
  log.FlushTo(file);
  fs::remove(file);
  const uint8_t a[] = {7};
  log.AppendRecord(9, a, 1);
  log.FlushTo(file);
  EXPECT_EQ(ReadFile(file), HeaderAnd({9, 1, 0, 7}));
}

// An empty file, made by someone else before the first flush, is a log still to be started.
TEST_F(CaptureLogFile, EmptyExistingFileGetsTheHeaderFirst) {
  std::ofstream(file).close();
  ASSERT_EQ(fs::file_size(file), 0u);
  const uint8_t a[] = {7};
  log.AppendRecord(9, a, 1);
  ASSERT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), HeaderAnd({9, 1, 0, 7}));
}

TEST_F(CaptureLogFile, UnopenableFileKeepsTheRecordsForTheNextAttempt) {
  const uint8_t a[] = {5, 6};
  log.AppendRecord(3, a, 2);
  EXPECT_EQ(log.FlushTo(folder / "missing-folder" / "LOG.KQ3"), -1);
  EXPECT_EQ(log.BufferedBytes(), 5u);
  EXPECT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file).size(), HEADER.size() + 5);
}

// A write that fails (a full medium) used to lose its bytes; they now wait for the next flush.
TEST_F(CaptureLogFile, FailedWriteKeepsItsBytesInFrontOfNewerRecords) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const uint8_t older[] = {0x01};
  const uint8_t newer[] = {0x02};
  log.AppendRecord(1, older, 1);
  EXPECT_EQ(log.FlushTo("/dev/full"), -1);
  EXPECT_EQ(log.BufferedBytes(), 4u);
  log.AppendRecord(2, newer, 1);
  ASSERT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), HeaderAnd({1, 1, 0, 0x01, 2, 1, 0, 0x02}));
}

TEST_F(CaptureLogFile, FlushOfAnEmptyBufferWritesOnlyTheHeader) {
  EXPECT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), HEADER);
}

TEST_F(CaptureLogFile, FlushFindsTheFileUnderTheDevicesRoot) {
  sys::FileRoot::Instance().SetRoot(folder);
  const uint8_t a[] = {4};
  log.AppendRecord(4, a, 1);
  EXPECT_EQ(log.Flush(), 0);
  EXPECT_EQ(ReadFile(file).size(), HEADER.size() + 4);
}

struct FitCase {
  std::string name;
  uint32_t buffered;
  uint16_t length;
  bool fits;
};

class BufferLimit : public testing::TestWithParam<FitCase> {};

TEST_P(BufferLimit, RecordIsKeptOnlyWhenItFitsWhole) {
  CaptureLog log(1);
  const std::vector<uint8_t> filler(GetParam().buffered - 3, 0);
  if (GetParam().buffered > 0) log.AppendRecord(6, filler.data(), static_cast<uint16_t>(filler.size()));
  ASSERT_EQ(log.BufferedBytes(), GetParam().buffered);
  const std::vector<uint8_t> payload(GetParam().length, 0x5A);
  EXPECT_EQ(log.AppendRecord(6, payload.data(), GetParam().length), GetParam().fits ? 0 : -1);
  EXPECT_EQ(log.BufferedBytes(), GetParam().buffered + (GetParam().fits ? GetParam().length + 3u : 0u));
}

INSTANTIATE_TEST_SUITE_P(Limits, BufferLimit,
                         testing::Values(FitCase{"five_bytes_past_16380_dropped", 16380, 5, false},
                                         FitCase{"one_byte_at_16380_fits_exactly", 16380, 1, true},
                                         FitCase{"largest_single_record", 3, 16378, true},
                                         FitCase{"empty_buffer_too_large", 3, 16379, false}),
                         [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

TEST(TimeStamp, LastSecondOf2004WithMarker300) {
  uint8_t stamp[record::TIME_STAMP_BYTES];
  record::MakeTimeStamp({.year = 2004, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59}, 300, stamp);
  EXPECT_EQ(std::vector<uint8_t>(stamp, stamp + 7), (std::vector<uint8_t>{0x0C, 0x1F, 0x04, 0x17, 0x3B, 0x3B, 0x2C}));
}

}  // namespace
