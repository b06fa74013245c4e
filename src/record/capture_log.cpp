#include "record/capture_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/sys/file_root.h"

namespace record {

CaptureLog* g_pCaptureLog = nullptr;

namespace {

// Writes all of bytes; returns how many were written before a failure.
size_t WriteAll(int fd, const uint8_t* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Opens the log for appending, creating it when it does not exist yet. A file that is empty
// (created by us a moment ago, or by anyone else before) gets the header first, since records
// without it are unreadable for good. Every write goes through to the medium, as a log on a card
// that may be pulled out must.
int OpenLog(const std::filesystem::path& file) {
  constexpr int APPEND_FLAGS = O_WRONLY | O_APPEND | O_CLOEXEC | O_DSYNC;
  const int fd = ::open(file.c_str(), APPEND_FLAGS | O_CREAT, 0644);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(status.st_mode) || status.st_size > 0) return fd;
  const size_t written = WriteAll(fd, CAPTURE_LOG_HEADER, sizeof CAPTURE_LOG_HEADER);
  if (written == sizeof CAPTURE_LOG_HEADER) return fd;
  // A header cut short would make the file unreadable for good; the next flush starts it again.
  if (written > 0) static_cast<void>(::ftruncate(fd, 0));
  ::close(fd);
  return -1;
}

}  // namespace

CaptureLog::CaptureLog(int /*enabled*/) {}

CaptureLog::~CaptureLog() = default;

int CaptureLog::AppendRecord(uint8_t type, const uint8_t* payload, uint16_t length) {
  std::lock_guard guard(lock_);
  if (count_ + length + RECORD_HEADER_SIZE > CAPTURE_BUFFER_SIZE) return -1;
  if (length > 0 && payload == nullptr) return -1;
  uint8_t* at = buffer_ + count_;
  at[0] = type;
  at[1] = static_cast<uint8_t>(length & 0xFF);
  at[2] = static_cast<uint8_t>(length >> 8);
  if (length > 0) std::memcpy(at + RECORD_HEADER_SIZE, payload, length);
  count_ += length + RECORD_HEADER_SIZE;
  return 0;
}

uint32_t CaptureLog::BufferedBytes() const {
  std::lock_guard guard(lock_);
  return count_;
}

int CaptureLog::Flush() {
  const std::filesystem::path file = sys::FileRoot::Instance().Map(CAPTURE_LOG_PATH);
  if (file.empty()) return -1;
  return FlushTo(file);
}

int CaptureLog::FlushTo(const std::filesystem::path& file) {
  const int fd = OpenLog(file);
  if (fd < 0) return -1;  // no medium or read-only: the records wait for the next attempt

  // Take the records out first, so the receive thread appends to a fresh buffer while the file
  // is written.
  uint8_t taken[CAPTURE_BUFFER_SIZE];
  uint32_t length = 0;
  {
    std::lock_guard guard(lock_);
    length = count_;
    std::memcpy(taken, buffer_, length);
    count_ = 0;
  }
  const size_t written = WriteAll(fd, taken, length);
  ::close(fd);
  if (written == length) return 0;
  Requeue(taken + written, static_cast<uint32_t>(length - written));
  return -1;
}

void CaptureLog::Requeue(const uint8_t* bytes, uint32_t length) {
  std::lock_guard guard(lock_);
  if (count_ + length > CAPTURE_BUFFER_SIZE) return;  // no room beside the newer records: lost
  std::memmove(buffer_ + length, buffer_, count_);
  std::memcpy(buffer_, bytes, length);
  count_ += length;
}

}  // namespace record
