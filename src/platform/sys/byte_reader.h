// The one bounds-checked reader for bytes that came from outside: the board's line, the air, the
// GPS, capture files and logs, sound and bitmap files. Every parser reads through it, never through
// a raw pointer and an offset it computed itself, so a broken length field cannot walk a read off
// the end of a buffer.
//
// Its one bounds policy: a read that lies wholly inside the data gives the bytes there; a byte
// outside the data reads as zero (what the board's zero-cleared frame buffer holds there), and a
// slice is cut at the end of the data. A reader that must tell "absent" from "zero" asks Covers()
// before it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace sys {

class ByteReader {
 public:
  constexpr ByteReader() = default;
  constexpr ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  constexpr explicit ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  constexpr std::size_t Size() const { return size_; }

  // True when [offset, offset + length) lies inside the data.
  constexpr bool Covers(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

  // Bytes available from offset on (0 past the end).
  constexpr std::size_t Remaining(std::size_t offset) const { return offset < size_ ? size_ - offset : 0; }

  constexpr std::uint8_t U8(std::size_t offset) const { return offset < size_ ? data_[offset] : 0; }
  constexpr std::int8_t I8(std::size_t offset) const { return static_cast<std::int8_t>(U8(offset)); }

  constexpr std::uint16_t U16Le(std::size_t offset) const {
    return static_cast<std::uint16_t>(At(offset, 0) | At(offset, 1) << 8);
  }
  constexpr std::uint32_t U32Le(std::size_t offset) const {
    return static_cast<std::uint32_t>(At(offset, 0)) | static_cast<std::uint32_t>(At(offset, 1)) << 8 |
           static_cast<std::uint32_t>(At(offset, 2)) << 16 | static_cast<std::uint32_t>(At(offset, 3)) << 24;
  }
  constexpr std::int32_t I32Le(std::size_t offset) const { return static_cast<std::int32_t>(U32Le(offset)); }
  constexpr std::uint16_t U16Be(std::size_t offset) const {
    return static_cast<std::uint16_t>(At(offset, 0) << 8 | At(offset, 1));
  }
  constexpr std::int32_t I32Be(std::size_t offset) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(At(offset, 0)) << 24 |
                                     static_cast<std::uint32_t>(At(offset, 1)) << 16 |
                                     static_cast<std::uint32_t>(At(offset, 2)) << 8 | static_cast<std::uint32_t>(At(offset, 3)));
  }

  // Copies length bytes starting at offset into out; the part outside the data becomes zero.
  // Returns how many bytes really came from the data.
  std::size_t CopyOut(std::size_t offset, std::uint8_t* out, std::size_t length) const {
    const std::size_t available = Available(offset, length);
    if (available > 0) std::memcpy(out, data_ + offset, available);
    if (available < length) std::memset(out + available, 0, length - available);
    return available;
  }

  // The bytes from offset on, at most length of them: cut at the end of the data. An empty span
  // still points into the data (at its end when offset lies past it).
  constexpr std::span<const std::uint8_t> Span(std::size_t offset, std::size_t length) const {
    return std::span<const std::uint8_t>(data_ + (offset < size_ ? offset : size_), Available(offset, length));
  }

  // The same bytes as a reader of their own.
  constexpr ByteReader Sub(std::size_t offset, std::size_t length) const {
    const std::size_t available = Available(offset, length);
    return available ? ByteReader(data_ + offset, available) : ByteReader();
  }

 private:
  // Byte k of a field at offset, zero outside. It is compared with what remains after offset, never
  // summed first, so an offset near the top of size_t cannot wrap round to the start of the data.
  constexpr std::uint8_t At(std::size_t offset, std::size_t k) const {
    return k < Remaining(offset) ? data_[offset + k] : 0;
  }
  constexpr std::size_t Available(std::size_t offset, std::size_t length) const {
    return Remaining(offset) < length ? Remaining(offset) : length;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace sys
