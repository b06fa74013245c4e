// Reads the capture log "\LOG.KQ3" one record at a time, from a file of any size, in a fixed
// amount of memory.
//
// The reader trusts nothing in the file. A record is handed out only when all of its bytes are
// there and it could have been written by the analyzer: a payload of 1 to 8192 bytes (the board's
// largest message) whose XOR with the type byte is zero (the dispatcher logs only messages whose
// checksum passed), or a 7-byte time stamp with a real date and time. The first record that fails
// is the damage: reading stops there, and Damage() says at which byte offset and why, so a log cut
// short by a pulled card or overwritten in the middle yields everything before the fault.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/byte_reader.h"
#include "platform/sys/result.h"

namespace logreader {

struct LogRecord {
  uint64_t offset = 0;  // of the record's type byte in the file
  uint8_t type = 0;     // the board message type, or record::TIME_STAMP_RECORD
  model::ByteReader payload;  // as written: for board messages the checksum byte is the last one

  bool IsTimeStamp() const;
  // The message bytes without the trailing checksum byte (the time stamp has none). Valid until
  // the next call of Next.
  model::ByteReader Body() const;
};

struct LogDamage {
  uint64_t offset = 0;
  std::string reason;  // one line, lower case, without the offset
};

enum class ReadStatus { Record, End, Damaged, ReadError };

class LogReader {
 public:
  // Takes ownership of the open stream and closes it. `sizeHint` (0 when unknown) is only for
  // progress displays.
  explicit LogReader(std::FILE* stream, uint64_t sizeHint = 0);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Opens a file; fails with a one-line reason when it cannot be opened.
  static sys::Result<std::unique_ptr<LogReader>> Open(const std::string& path);

  // The next record. After End, Damaged or ReadError every further call answers the same, except
  // when following.
  ReadStatus Next(LogRecord& record);

  // For a log the analyzer is still writing: its end, even one inside the header or a record, is
  // only where the writer has got to, so Next answers End there and a later call reads on from
  // that point. Damage before the end is damage all the same.
  void Follow() { follow_ = true; }

  const LogDamage& Damage() const { return damage_; }
  const std::string& ReadErrorText() const { return readError_; }
  uint64_t RecordsRead() const { return records_; }
  // Bytes of the file consumed so far, header included.
  uint64_t Position() const { return position_; }
  uint64_t SizeHint() const { return sizeHint_; }

 private:
  // Makes at least `count` unread bytes available if the file still has them; returns how many
  // are available.
  size_t Fill(size_t count);
  ReadStatus Fail(uint64_t offset, std::string reason);
  ReadStatus CheckHeader();

  std::FILE* stream_ = nullptr;
  uint64_t sizeHint_ = 0;
  std::vector<uint8_t> buffer_;
  size_t begin_ = 0;  // first unread byte in buffer_
  size_t end_ = 0;    // one past the last byte read from the file
  bool eof_ = false;
  bool follow_ = false;
  bool headerChecked_ = false;
  ReadStatus final_ = ReadStatus::Record;  // Record while reading goes on
  uint64_t position_ = 0;
  uint64_t records_ = 0;
  LogDamage damage_;
  std::string readError_;
};

}  // namespace logreader
