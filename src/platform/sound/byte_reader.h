// Reads little-endian fields from a byte span. Every read of a sound file goes through here, and
// every read checks the bounds: a short or lying file makes a read fail, never reach past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sound {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const { return bytes_.size() - offset_; }

  bool ReadU16(std::uint16_t& value) {
    if (Remaining() < 2) return false;
    value = static_cast<std::uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
    offset_ += 2;
    return true;
  }

  bool ReadU32(std::uint32_t& value) {
    if (Remaining() < 4) return false;
    value = static_cast<std::uint32_t>(bytes_[offset_]) | static_cast<std::uint32_t>(bytes_[offset_ + 1]) << 8 |
            static_cast<std::uint32_t>(bytes_[offset_ + 2]) << 16 |
            static_cast<std::uint32_t>(bytes_[offset_ + 3]) << 24;
    offset_ += 4;
    return true;
  }

  // Exactly count bytes, or false with nothing consumed.
  bool Take(std::size_t count, std::span<const std::uint8_t>& taken) {
    if (Remaining() < count) return false;
    taken = bytes_.subspan(offset_, count);
    offset_ += count;
    return true;
  }

  // At most count bytes: what is left when the span ends first.
  std::span<const std::uint8_t> TakeUpTo(std::size_t count) {
    const std::size_t available = count < Remaining() ? count : Remaining();
    std::span<const std::uint8_t> taken = bytes_.subspan(offset_, available);
    offset_ += available;
    return taken;
  }

  bool Skip(std::size_t count) {
    if (Remaining() < count) return false;
    offset_ += count;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

// A RIFF chunk identifier as ReadU32 reads it: the four characters, first in the low byte.
constexpr std::uint32_t FourCc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

}  // namespace sound
