// Frames a host-to-board message: 11 12, the type, the data, 11 13, with every 11 of the type and
// the data escaped. Host messages carry no checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace boardlink {

// The board's receive buffer takes at most this many bytes of one encoded message.
constexpr std::size_t HOST_FRAME_MAX_BYTES = 128;

struct HostFrame {
  std::array<std::uint8_t, HOST_FRAME_MAX_BYTES> bytes = {};
  std::size_t length = 0;
};

// Encodes the message into `out`. Returns false, with `out.length` 0, when the encoded message
// would exceed HOST_FRAME_MAX_BYTES; a cut frame would only confuse the board, so nothing of it is
// kept.
bool EncodeHostFrame(std::uint8_t type, const std::uint8_t* data, std::size_t n, HostFrame& out);

}  // namespace boardlink
