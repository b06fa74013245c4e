// The IEEE 802 CRC-32 that ends every 802.11 frame (the FCS).
#pragma once

#include <cstddef>
#include <cstdint>

namespace boardkit {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace boardkit
