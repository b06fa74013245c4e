#include "record/capture_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/file_root.h"
#include "record/time_stamp.h"
#include "support/polling.h"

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
// A record of this payload takes a quarter of the buffer.
constexpr uint16_t QUARTER = record::CAPTURE_BUFFER_SIZE / 4 - record::RECORD_HEADER_SIZE;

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

// A folder of its own outside the log's root, removed at the end.
class OutsideFolder {
 public:
  OutsideFolder() {
    std::string pattern = (fs::temp_directory_path() / "kq3-outside-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~OutsideFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Whoever may write the root can plant a link at the log's name: into the user's own files, or to
// a name outside the root that nobody has made yet. The log is never written through one, not even
// through a link to a file beside it: the records wait as for a log that cannot be opened, one line
// on stderr says why, and once the link is gone the log is started in its place.
TEST_F(CaptureLogFile, ALinkAtTheLogsNameIsNeverWrittenThrough) {
  const OutsideFolder outside;
  const struct {
    const char* what;
    fs::path target;
    bool targetExists;
  } cases[] = {
      {"a file of the user's outside the root", outside.Path() / "thesis.txt", true},
      {"a name outside the root not made yet", outside.Path() / "made-by-the-log", false},
      {"a file beside the log", folder / "elsewhere.kq3", true},
  };
  const uint8_t a[] = {5, 6};
  for (const auto& c : cases) {
    if (c.targetExists) std::ofstream(c.target) << "the user's own";
    fs::create_symlink(c.target, file);
    ASSERT_EQ(log.AppendRecord(3, a, 2), 0);
    const uint32_t waiting = log.BufferedBytes();

    testing::internal::CaptureStderr();
    EXPECT_EQ(log.FlushTo(file), -1) << c.what;
    EXPECT_EQ(log.FlushTo(file), -1) << c.what;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "kq3: " + file.string() + " is a link; the capture log is not written through it\n") << c.what;
    EXPECT_EQ(log.BufferedBytes(), waiting) << c.what;
    if (c.targetExists) {
      const std::vector<uint8_t> kept = ReadFile(c.target);
      EXPECT_EQ(std::string(kept.begin(), kept.end()), "the user's own") << c.what;
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(c.target))) << c.what;
    }
    fs::remove(file);
    ASSERT_EQ(log.FlushTo(file), 0) << c.what;
    EXPECT_EQ(ReadFile(file), HeaderAnd({3, 2, 0, 5, 6})) << c.what;
    fs::remove(file);
  }
}

// Runs the flush on a thread of its own. Should it wait on a FIFO for a reader, a reader comes
// after a generous deadline and goes again, so that the flush ends and the test fails instead of
// hanging. Whether the flush came back by itself.
bool FlushReturns(CaptureLog& log, const fs::path& file, int& result) {
  std::promise<int> flushed;
  std::future<int> done = flushed.get_future();
  std::thread worker([&] { flushed.set_value(log.FlushTo(file)); });
  const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) ::close(reader);
  }
  worker.join();
  result = done.get();
  return returned;
}

// A FIFO at the log's name would hold the user-interface thread until someone read it, and what
// it took would go to that reader instead of into a file; a socket or device is no log either.
// None is written: the flush comes back at once, the records wait, and stderr says why once.
TEST_F(CaptureLogFile, OnlyARegularFileIsTakenAsTheLog) {
  const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
  const uint8_t a[] = {5, 6};
  const std::string refused = "kq3: " + file.string() + " is not a regular file; the capture log is not written into it\n";

  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  ASSERT_EQ(log.AppendRecord(3, a, 2), 0);
  testing::internal::CaptureStderr();
  int result = 0;
  EXPECT_TRUE(FlushReturns(log, file, result)) << "the flush waited for a reader of the FIFO";
  EXPECT_EQ(result, -1);
  EXPECT_EQ(log.BufferedBytes(), 5u);

  // With someone reading the FIFO, nothing reaches them either.
  const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(FlushReturns(log, file, result));
  EXPECT_EQ(result, -1);
  int queued = -1;
  EXPECT_EQ(ioctl(reader, FIONREAD, &queued), 0);
  EXPECT_EQ(queued, 0) << "the records went into the FIFO";
  ::close(reader);
  EXPECT_EQ(log.BufferedBytes(), 5u);
  fs::remove(file);

  const int bound = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  file.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(log.FlushTo(file), -1);
  ::close(bound);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), refused) << "one line for the same refusal";
  EXPECT_EQ(log.BufferedBytes(), 5u);
  fs::remove(file);
  std::signal(SIGPIPE, oldPipeHandler);

  ASSERT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), HeaderAnd({3, 2, 0, 5, 6}));
}

// A write that fails (a full medium) used to lose its bytes; they now wait for the next flush.
TEST_F(CaptureLogFile, FailedWriteKeepsItsBytesInFrontOfNewerRecords) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const uint8_t older[] = {0x01};
  const uint8_t newer[] = {0x02};
  log.AppendRecord(1, older, 1);
  // The log's own file is never a device; the test hands one in as the medium.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(log.FlushInto(full), -1);
  ::close(full);
  EXPECT_EQ(log.BufferedBytes(), 4u);
  log.AppendRecord(2, newer, 1);
  ASSERT_EQ(log.FlushTo(file), 0);
  EXPECT_EQ(ReadFile(file), HeaderAnd({1, 1, 0, 0x01, 2, 1, 0, 0x02}));
}

// The process may write files only up to a given size, as a medium with that much room would take
// them: a write across the limit is cut short, the next one fails. The signal the kernel sends for
// it is ignored meanwhile, so the write returns instead of ending the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    Set(bytes);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  void Set(rlim_t bytes) {
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

struct CutCase {
  std::string name;
  uintmax_t room;       // the bytes the medium takes
  uintmax_t fileKeeps;  // the whole records' end, or 0 when not even the header fitted
};

class ShortWrite : public CaptureLogFile, public testing::WithParamInterface<CutCase> {};

// A: 10 bytes, B: 20 bytes, after the six header bytes.
TEST_P(ShortWrite, FileEndsOnAWholeRecordAndTheRestGoesOutOnceThereIsRoom) {
  const std::vector<uint8_t> a(7, 0xA1), b(17, 0xB2), c(2, 0xC3);
  log.AppendRecord(1, a.data(), 7);
  log.AppendRecord(2, b.data(), 17);
  {
    FileSizeLimit medium(GetParam().room);
    EXPECT_EQ(log.FlushTo(file), -1);
  }
  EXPECT_EQ(fs::file_size(file), GetParam().fileKeeps);
  const uint32_t unwritten = GetParam().fileKeeps == 0 ? 30 : 36 - static_cast<uint32_t>(GetParam().fileKeeps);
  EXPECT_EQ(log.BufferedBytes(), unwritten) << "the records not in the file wait";
  EXPECT_EQ(log.DroppedRecords(), 0u);

  log.AppendRecord(3, c.data(), 2);
  ASSERT_EQ(log.FlushTo(file), 0);
  std::vector<uint8_t> whole = HEADER;
  for (auto [type, payload] : {std::pair{1, a}, std::pair{2, b}, std::pair{3, c}}) {
    whole.insert(whole.end(), {static_cast<uint8_t>(type), static_cast<uint8_t>(payload.size()), 0});
    whole.insert(whole.end(), payload.begin(), payload.end());
  }
  EXPECT_EQ(ReadFile(file), whole);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShortWrite,
                         testing::Values(CutCase{"inside_the_header", 3, 0},
                                         CutCase{"inside_a_record_type_and_length", 6 + 10 + 2, 6 + 10},
                                         CutCase{"inside_a_payload", 6 + 10 + 9, 6 + 10},
                                         CutCase{"inside_the_first_record", 6 + 4, 6},
                                         CutCase{"on_a_record_boundary", 6 + 10, 6 + 10}),
                         [](const testing::TestParamInfo<CutCase>& row) { return row.param.name; });

// Records appended while a write hangs on the medium, which then fails part way: the records it
// did not write go back in front, and of the newer ones only those that no longer fit are lost.
// A pipe the test reads stands in for the medium, so the test decides when the write ends.
TEST_F(CaptureLogFile, RecordsWaitingAfterAFailedWriteKeepTheirPlaceAndOnlyTheOverflowIsDropped) {
  const std::vector<uint8_t> payload(QUARTER, 0x55);
  for (uint8_t type = 1; type <= 4; ++type) ASSERT_EQ(log.AppendRecord(type, payload.data(), QUARTER), 0);
  ASSERT_EQ(log.BufferedBytes(), record::CAPTURE_BUFFER_SIZE);

  const fs::path pipe = folder / "medium";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096) << "the pipe holds one record";
  const auto oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  int flushed = 0;
  std::thread flush([&] { flushed = log.FlushInto(writer); });
  // The first record is in the pipe: the buffer was taken, and the write waits for room.
  EXPECT_TRUE(kq3test::Eventually([&] {
    int queued = 0;
    return ioctl(reader, FIONREAD, &queued) == 0 && queued == 4096;
  }));
  for (uint8_t type = 5; type <= 8; ++type) ASSERT_EQ(log.AppendRecord(type, payload.data(), QUARTER), 0);
  ::close(reader);  // the medium fails: the write ends after the first record
  flush.join();
  ::close(writer);
  std::signal(SIGPIPE, oldPipeHandler);
  EXPECT_EQ(flushed, -1);

  EXPECT_EQ(log.DroppedRecords(), 3u);
  ASSERT_EQ(log.FlushTo(file), 0);
  const std::vector<uint8_t> bytes = ReadFile(file);
  std::vector<uint8_t> types;
  for (size_t at = HEADER.size(); at + 3 <= bytes.size(); at += 3 + (bytes[at + 1] | (bytes[at + 2] << 8)))
    types.push_back(bytes[at]);
  EXPECT_EQ(types, (std::vector<uint8_t>{2, 3, 4, 5}));
  EXPECT_EQ(bytes.size(), HEADER.size() + record::CAPTURE_BUFFER_SIZE);
}

TEST_F(CaptureLogFile, RecordsRefusedByAFullBufferAreCounted) {
  const std::vector<uint8_t> payload(QUARTER, 0);
  for (int i = 0; i < 6; ++i) log.AppendRecord(6, payload.data(), QUARTER);
  EXPECT_EQ(log.DroppedRecords(), 2u);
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
