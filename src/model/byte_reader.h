// The one bounds-checked reader for bytes that came from outside (the board, the air, the GPS).
//
// Every parser reads through this class, never through a raw pointer and an offset it computed
// itself: a broken length field must not be able to walk a read off the end of a buffer. A read
// that falls wholly or partly outside the data yields zero for the missing bytes, which is what the
// board's zero-cleared frame buffer holds there; callers that must tell "absent" from "zero" ask
// Covers() first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace model {

class ByteReader {
 public:
  constexpr ByteReader() = default;
  constexpr ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  constexpr size_t Size() const { return size_; }

  // True when [offset, offset + length) lies inside the data.
  constexpr bool Covers(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

  // Bytes available from offset on (0 past the end).
  constexpr size_t Remaining(size_t offset) const { return offset < size_ ? size_ - offset : 0; }

  constexpr uint8_t U8(size_t offset) const { return offset < size_ ? data_[offset] : 0; }
  constexpr int8_t I8(size_t offset) const { return static_cast<int8_t>(U8(offset)); }

  constexpr uint16_t U16Le(size_t offset) const {
    return static_cast<uint16_t>(U8(offset) | (U8(offset + 1) << 8));
  }
  constexpr uint32_t U32Le(size_t offset) const {
    return static_cast<uint32_t>(U8(offset)) | static_cast<uint32_t>(U8(offset + 1)) << 8 |
           static_cast<uint32_t>(U8(offset + 2)) << 16 | static_cast<uint32_t>(U8(offset + 3)) << 24;
  }
  constexpr uint16_t U16Be(size_t offset) const {
    return static_cast<uint16_t>(U8(offset) << 8 | U8(offset + 1));
  }
  constexpr int32_t I32Be(size_t offset) const {
    return static_cast<int32_t>(static_cast<uint32_t>(U8(offset)) << 24 |
                                static_cast<uint32_t>(U8(offset + 1)) << 16 |
                                static_cast<uint32_t>(U8(offset + 2)) << 8 | static_cast<uint32_t>(U8(offset + 3)));
  }

  // Copies length bytes starting at offset into out; the part outside the data becomes zero.
  // Returns how many bytes really came from the data.
  size_t CopyOut(size_t offset, uint8_t* out, size_t length) const {
    const size_t available = Remaining(offset) < length ? Remaining(offset) : length;
    if (available > 0) std::memcpy(out, data_ + offset, available);
    if (available < length) std::memset(out + available, 0, length - available);
    return available;
  }

  // The bytes from offset on, at most length of them, as a reader of their own.
  constexpr ByteReader Sub(size_t offset, size_t length) const {
    const size_t available = Remaining(offset) < length ? Remaining(offset) : length;
    return available ? ByteReader(data_ + offset, available) : ByteReader();
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace model
