#include "record/capture_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// The length of the whole records at the start of bytes; a record cut short is not counted.
uint32_t WholeRecordsIn(const uint8_t* bytes, uint32_t length) {
  uint32_t at = 0;
  while (length - at >= RECORD_HEADER_SIZE) {
    const uint32_t size = RECORD_HEADER_SIZE + (bytes[at + 1] | (bytes[at + 2] << 8));
    if (size > length - at) break;
    at += size;
  }
  return at;
}

// How many records bytes holds; it holds whole records only.
uint32_t RecordsIn(const uint8_t* bytes, uint32_t length) {
  uint32_t records = 0;
  for (uint32_t at = 0; at < length; at += RECORD_HEADER_SIZE + (bytes[at + 1] | (bytes[at + 2] << 8))) ++records;
  return records;
}

// What opening the log came to: the open file, or -1; and, for a file at the log's name that is
// not taken as the log, why, in words for the user.
struct LogOpening {
  int fd = -1;
  const char* refused = nullptr;
};

constexpr char LINK_REFUSED[] = "is a link; the capture log is not written through it";
constexpr char NOT_REGULAR_REFUSED[] = "is not a regular file; the capture log is not written into it";

// Opens the log for appending, creating it when it does not exist yet. Only a regular file of
// that very name is a log: a link planted there would have the records written wherever it points
// (a missing target made outside the root), a FIFO would hold the user-interface thread until
// someone read it, and a device is no file to keep. So a link is not followed, the open never
// waits, and whatever is not a regular file is refused. A file that is empty (created by us a
// moment ago, or by anyone else before) gets the header first, since records without it are
// unreadable for good. Every write goes through to the medium, as a log on a card that may be
// pulled out must. status is the open file's, its size counting the header.
LogOpening OpenLog(const std::filesystem::path& file, struct stat& status) {
  constexpr int APPEND_FLAGS = O_WRONLY | O_APPEND | O_CLOEXEC | O_DSYNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  // Looked at before the open, so that a device is not even opened (opening some has effects).
  struct stat found {};
  if (::lstat(file.c_str(), &found) == 0) {
    if (S_ISLNK(found.st_mode)) return {-1, LINK_REFUSED};
    if (!S_ISREG(found.st_mode)) return {-1, NOT_REGULAR_REFUSED};
  }
  const int fd = ::open(file.c_str(), APPEND_FLAGS | O_CREAT, 0644);
  // Swapped in since the look above: a link (ELOOP), or a FIFO nobody reads (ENXIO).
  if (fd < 0 && errno == ELOOP) return {-1, LINK_REFUSED};
  if (fd < 0 && errno == ENXIO) return {-1, NOT_REGULAR_REFUSED};
  if (fd < 0) return {};  // no medium, read-only, a folder in the way: the records wait quietly
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return {-1, NOT_REGULAR_REFUSED};
  }
  if (status.st_size > 0) return {fd};
  const size_t written = WriteAll(fd, CAPTURE_LOG_HEADER, sizeof CAPTURE_LOG_HEADER);
  if (written == sizeof CAPTURE_LOG_HEADER) {
    status.st_size = sizeof CAPTURE_LOG_HEADER;
    return {fd};
  }
  // A header cut short would make the file unreadable for good; the next flush starts it again.
  // Should the truncation fail too, that flush finds the file not empty and appends as it is: there
  // is nothing better to do here.
  if (written > 0 && ::ftruncate(fd, 0) != 0) {
  }
  ::close(fd);
  return {};
}

}  // namespace

CaptureLog::CaptureLog(int /*enabled*/) {}

CaptureLog::~CaptureLog() = default;

int CaptureLog::AppendRecord(uint8_t type, const uint8_t* payload, uint16_t length) {
  std::lock_guard guard(lock_);
  if (length > 0 && payload == nullptr) return -1;
  if (count_ + length + RECORD_HEADER_SIZE > CAPTURE_BUFFER_SIZE) {
    ++dropped_;
    return -1;
  }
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

uint32_t CaptureLog::DroppedRecords() const {
  std::lock_guard guard(lock_);
  return dropped_;
}

int CaptureLog::Flush() {
  const std::filesystem::path file = sys::FileRoot::Instance().Map(CAPTURE_LOG_PATH);
  if (file.empty()) return -1;
  return FlushTo(file);
}

int CaptureLog::FlushTo(const std::filesystem::path& file) {
  struct stat opened {};
  const int fd = OpenForAppend(file, opened);
  if (fd < 0) return -1;  // no medium, read-only, or refused: the records wait for the next attempt
  const int result = WriteOut(fd, opened);
  ::close(fd);
  return result;
}

int CaptureLog::FlushInto(int fd) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return -1;
  return WriteOut(fd, opened);
}

int CaptureLog::WriteOut(int fd, const struct stat& opened) {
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
  const auto written = static_cast<uint32_t>(WriteAll(fd, taken, length));
  const uint32_t kept = written == length ? length : KeepWholeRecords(fd, opened, taken, written);
  if (kept == length) return 0;
  Requeue(taken + kept, length - kept);
  return -1;
}

int CaptureLog::OpenForAppend(const std::filesystem::path& file, struct stat& status) {
  const LogOpening opening = OpenLog(file, status);
  if (opening.fd < 0) {
    SayRefusal(file, opening.refused);
    return -1;
  }
  refusalSaid_ = nullptr;
  const int fd = opening.fd;
  if (!cut_.pending) return fd;
  if (status.st_dev != cut_.device || status.st_ino != cut_.inode || status.st_size < cut_.size) {
    cut_.pending = false;  // the log was cleared or replaced: the half record went with it
    return fd;
  }
  if (::ftruncate(fd, cut_.size) != 0) {
    ::close(fd);  // appending now would bury the half record inside the log
    return -1;
  }
  cut_.pending = false;
  status.st_size = cut_.size;
  return fd;
}

void CaptureLog::SayRefusal(const std::filesystem::path& file, const char* refused) {
  // Said once, not at every message that asks for a flush, and again only after the log was
  // written in between or the refusal changed.
  if (refused == nullptr || refused == refusalSaid_) return;
  refusalSaid_ = refused;
  std::fprintf(stderr, "kq3: %s %s\n", file.c_str(), refused);
  std::fflush(stderr);
}

uint32_t CaptureLog::KeepWholeRecords(int fd, const struct stat& opened, const uint8_t* bytes, uint32_t written) {
  // A full medium takes the front of a record and refuses the rest. Left there, the half record
  // would swallow the start of everything appended after it, and readers would stop at it.
  const uint32_t whole = WholeRecordsIn(bytes, written);
  if (whole == written) return whole;
  const off_t end = opened.st_size + whole;
  if (::ftruncate(fd, end) != 0) cut_ = {true, opened.st_dev, opened.st_ino, end};
  return whole;
}

void CaptureLog::Requeue(const uint8_t* bytes, uint32_t length) {
  std::lock_guard guard(lock_);
  // The older records go first, as they would have reached the file. They were taken out of this
  // buffer, so they always fit again; the newer ones fill what room is left, and the newest that
  // do not fit are lost.
  uint32_t newer = count_;
  if (length + newer > CAPTURE_BUFFER_SIZE) {
    newer = WholeRecordsIn(buffer_, CAPTURE_BUFFER_SIZE - length);
    dropped_ += RecordsIn(buffer_ + newer, count_ - newer);
  }
  std::memmove(buffer_ + length, buffer_, newer);
  std::memcpy(buffer_, bytes, length);
  count_ = length + newer;
}

}  // namespace record
