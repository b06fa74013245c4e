// Bounds-checked reads of captured bytes: every read of a replayed file goes through here, so a
// short or lying header can never make the board read outside the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace boardkit {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Size() const { return size_; }
  bool Has(std::size_t offset, std::size_t n) const { return offset <= size_ && n <= size_ - offset; }

  std::optional<std::uint8_t> U8(std::size_t offset) const {
    if (!Has(offset, 1)) return std::nullopt;
    return data_[offset];
  }
  std::optional<std::uint16_t> U16Le(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
  }
  std::optional<std::uint32_t> U32Le(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data_[offset] | data_[offset + 1] << 8 | data_[offset + 2] << 16 |
                                      static_cast<std::uint32_t>(data_[offset + 3]) << 24);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace boardkit
