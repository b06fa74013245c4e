// Appends numbers to a byte vector in the byte order each wire format asks for.
//
// The board speaks little-endian everywhere except in the GPS record it relays, which keeps the
// GPS receiver's big-endian order; naming the order at every call keeps the two from mixing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace boardkit {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  explicit ByteWriter(Bytes& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void I8(std::int8_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
  void U16Le(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void I16Le(std::int16_t v) { U16Le(static_cast<std::uint16_t>(v)); }
  void U32Le(std::uint32_t v) {
    U16Le(static_cast<std::uint16_t>(v));
    U16Le(static_cast<std::uint16_t>(v >> 16));
  }
  void U64Le(std::uint64_t v) {
    U32Le(static_cast<std::uint32_t>(v));
    U32Le(static_cast<std::uint32_t>(v >> 32));
  }
  void U16Be(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v >> 8));
    U8(static_cast<std::uint8_t>(v));
  }
  void U32Be(std::uint32_t v) {
    U16Be(static_cast<std::uint16_t>(v >> 16));
    U16Be(static_cast<std::uint16_t>(v));
  }
  void I32Be(std::int32_t v) { U32Be(static_cast<std::uint32_t>(v)); }
  void Append(const std::uint8_t* data, std::size_t n) { out_.insert(out_.end(), data, data + n); }
  void Append(const Bytes& data) { out_.insert(out_.end(), data.begin(), data.end()); }
  void Text(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
  void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

  std::size_t Size() const { return out_.size(); }

 private:
  Bytes& out_;
};

}  // namespace boardkit
