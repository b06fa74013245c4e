/*
 * Reads a capture log record by record through one large buffer. Next checks the file header, has
 * Fill gather a record's header and then its payload, checks both, and only then fills in the
 * caller's record and moves on. begin_ and end_ bound the unread bytes in the buffer, while
 * position_ counts from the start of the file. Damage, read errors and the end of an unfollowed
 * file are kept in final_ and returned by every later call; in follow mode an incomplete record
 * can be tried again.
 */
#include "logreader/log_reader.h"

#include <cerrno>
#include <cstring>

#include "logreader/log_time.h"
#include "logreader/record_types.h"
#include "record/capture_log.h"
#include "record/time_stamp.h"

namespace logreader {

namespace {

constexpr size_t FILE_HEADER_SIZE = sizeof record::CAPTURE_LOG_HEADER;
constexpr size_t LARGEST_RECORD = record::RECORD_HEADER_SIZE + UINT16_MAX;
// Large reads keep the system calls few; the buffer always holds the largest possible record.
constexpr size_t READ_CHUNK = 1 << 20;
constexpr size_t BUFFER_SIZE = READ_CHUNK + LARGEST_RECORD;

std::string TypeText(uint8_t type) {
  char scratch[16];
  return std::string(RecordTypeName(type, scratch));
}

}  // namespace

bool LogRecord::IsTimeStamp() const {
  return type == record::TIME_STAMP_RECORD && payload.Size() == record::TIME_STAMP_BYTES;
}

model::ByteReader LogRecord::Body() const {
  // Time stamps carry no checksum byte; other records lose theirs here. The test for an empty
  // payload guards the subtraction, which would wrap.
  if (IsTimeStamp() || payload.Size() == 0) return payload;
  return payload.Sub(0, payload.Size() - CHECKSUM_BYTES);
}

LogReader::LogReader(std::FILE* stream, uint64_t sizeHint)
    : stream_(stream), sizeHint_(sizeHint), buffer_(BUFFER_SIZE) {}

LogReader::~LogReader() {
  if (stream_ != nullptr) std::fclose(stream_);
}

sys::Result<std::unique_ptr<LogReader>> LogReader::Open(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return sys::Failure(path + ": " + std::strerror(errno));
  // The reader does its own buffering in large pieces; this must come before any other use.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  uint64_t size = 0;
  // The size is only a hint: a stream that cannot seek leaves it 0 and is still read.
  if (std::fseek(stream, 0, SEEK_END) == 0) {
    const long end = std::ftell(stream);
    if (end > 0) size = static_cast<uint64_t>(end);
  }
  std::rewind(stream);
  return std::make_unique<LogReader>(stream, size);
}

// Makes at least count unread bytes available unless the data ends first, and returns how many
// there are, which may be more. count must not exceed the buffer size. Unread bytes may move to
// the front, so pointers taken into buffer_ before the call no longer hold: with begin_ 900, end_
// 1000 and count 500, 100 bytes move to 0 and reading goes on behind them.
size_t LogReader::Fill(size_t count) {
  if (end_ - begin_ >= count || eof_) return end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < count && !eof_) {
    const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
    end_ += got;
    if (got == 0) {
      // An error ends the data just as the end of the file does, so callers look at readError_
      // before they judge a short result.
      if (std::ferror(stream_)) readError_ = std::strerror(errno);
      eof_ = true;
    }
  }
  return end_ - begin_;
}

ReadStatus LogReader::Fail(uint64_t offset, std::string reason) {
  damage_ = {offset, std::move(reason)};
  final_ = ReadStatus::Damaged;
  return final_;
}

ReadStatus LogReader::CheckHeader() {
  headerChecked_ = true;
  const size_t available = Fill(FILE_HEADER_SIZE);
  if (!readError_.empty()) return final_ = ReadStatus::ReadError;
  if (available < FILE_HEADER_SIZE) {
    if (follow_) {
      // Lets the next call check the header again once more bytes have been written.
      headerChecked_ = false;
      return ReadStatus::End;
    }
    return Fail(0, available == 0 ? "the file is empty, without the capture log's header"
                                  : "the file ends inside the capture log's header");
  }
  if (std::memcmp(buffer_.data() + begin_, record::CAPTURE_LOG_HEADER, FILE_HEADER_SIZE) != 0) {
    return Fail(0, "not a capture log: the file does not start with D0 03 00 \"KQ3\"");
  }
  begin_ += FILE_HEADER_SIZE;
  position_ = FILE_HEADER_SIZE;
  return ReadStatus::Record;
}

ReadStatus LogReader::Next(LogRecord& record) {
  if (final_ != ReadStatus::Record) return final_;
  if (follow_ && eof_) {
    // The writer may have added to the file since the last read reached its end.
    eof_ = false;
    // The stream's own end-of-file mark has to go too, or fread may keep returning nothing.
    std::clearerr(stream_);
  }
  if (!headerChecked_) {
    const ReadStatus header = CheckHeader();
    if (header != ReadStatus::Record) return header;
  }

  const uint64_t offset = position_;
  size_t available = Fill(record::RECORD_HEADER_SIZE);
  if (!readError_.empty()) return final_ = ReadStatus::ReadError;
  if (available < record::RECORD_HEADER_SIZE) {
    if (follow_) return ReadStatus::End;  // the writer has not got this far yet
    if (available == 0) return final_ = ReadStatus::End;
    return Fail(offset, "the file ends inside a record's first " +
                            std::to_string(record::RECORD_HEADER_SIZE) + " bytes");
  }
  const uint8_t* at = buffer_.data() + begin_;
  const uint8_t type = at[0];
  // Low byte first: 2C 01 means 300.
  const size_t length = static_cast<size_t>(at[1] | at[2] << 8);
  if (length == 0) return Fail(offset, TypeText(type) + " record without payload, which the analyzer never writes");
  if (length > MAX_MESSAGE_PAYLOAD) {
    return Fail(offset, TypeText(type) + " record claims " + std::to_string(length) +
                            " bytes, more than a board message holds");
  }
  available = Fill(record::RECORD_HEADER_SIZE + length);
  if (!readError_.empty()) return final_ = ReadStatus::ReadError;
  if (available < record::RECORD_HEADER_SIZE + length) {
    // begin_ and position_ still point at this record's start, so the next call takes it up again
    // whole.
    if (follow_) return ReadStatus::End;
    return Fail(offset, TypeText(type) + " record claims " + std::to_string(length) +
                            " bytes but the file ends after " +
                            std::to_string(available - record::RECORD_HEADER_SIZE));
  }
  // Fill may have moved the bytes, so the pointer is taken afresh.
  at = buffer_.data() + begin_;
  const model::ByteReader payload(at + record::RECORD_HEADER_SIZE, length);

  if (type == record::TIME_STAMP_RECORD && length == record::TIME_STAMP_BYTES) {
    if (!DecodeTimeStamp(payload)) return Fail(offset, "time stamp with an impossible date or time");
  } else {
    uint8_t x = type;
    // The payload's last byte is the checksum, so XOR over type and payload comes to zero: 07, 10,
    // 20 and checksum 37 cancel out.
    for (size_t i = 0; i < length; ++i) x = static_cast<uint8_t>(x ^ at[record::RECORD_HEADER_SIZE + i]);
    if (x != 0) return Fail(offset, TypeText(type) + " record whose checksum does not match");
  }

  record.offset = offset;
  record.type = type;
  record.payload = payload;
  begin_ += record::RECORD_HEADER_SIZE + length;
  position_ += record::RECORD_HEADER_SIZE + length;
  ++records_;
  return ReadStatus::Record;
}

}  // namespace logreader
