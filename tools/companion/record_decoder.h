// Cuts the companion link's byte stream into records: a type byte, a 16-bit little-endian length,
// then that many bytes. Fed one byte per call, so a record may arrive in any number of pieces, and
// a record of any type or length keeps the stream in step: what the reader does not understand it
// can still skip whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace companion {

struct LinkRecord {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> body;  // the length field's worth of bytes: payload, then text
};

enum class DecodeStatus {
  NeedMore,  // the byte was taken; the record is not complete yet
  Complete,  // the byte completed a record: Record() holds it until the next Push
};

class RecordDecoder {
 public:
  DecodeStatus Push(std::uint8_t byte);

  const LinkRecord& Record() const { return record_; }

  // Whether part of a record has arrived (a stream that ends now ends in the middle of one).
  bool InRecord() const { return state_ != State::Type; }
  // Of the record under way: the bytes that arrived and the bytes it has in all (header included;
  // 0 while its length is not known yet).
  std::size_t BytesHeld() const;
  std::size_t BytesExpected() const;

 private:
  enum class State { Type, LengthLow, LengthHigh, Body };

  DecodeStatus Finish();

  State state_ = State::Type;
  std::uint16_t length_ = 0;
  LinkRecord record_;
};

}  // namespace companion
