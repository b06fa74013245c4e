// What the analyzer and the companion display agree on: where the companion's service is found
// and the shape of the records sent to it.
//
// The handheld reached the companion over an infrared socket to its service "IRServer". Here the
// service is a TCP listener at HOST:PORT (`kq3 --companion`, `kq3-companion --listen`). The name
// still names the service, in messages and in the companion's own words, but it never goes on the
// wire: the stream carries the records and nothing else, so a receiver of the records reads the
// same bytes it always did.
//
// A record: one byte of board message type (7, the GPS message), then the length n + t as an
// unsigned 16-bit little-endian number, then n bytes of the message payload exactly as the board
// sent it (its checksum byte included), then t bytes of forward text without a terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace irlink {

inline constexpr char SERVICE_NAME[] = "IRServer";

// The default place of the service: this machine, port 18770 ("IR", the two letters 0x49 0x52
// read as one number), free of the well-known services.
inline constexpr char DEFAULT_COMPANION_HOST[] = "127.0.0.1";
inline constexpr std::uint16_t DEFAULT_COMPANION_PORT = 18770;
inline constexpr char DEFAULT_COMPANION[] = "127.0.0.1:18770";

// Type byte and 16-bit length in front of every record.
inline constexpr std::size_t RECORD_HEADER_SIZE = 3;
// The board message type of the GPS report, the only record the analyzer forwards.
inline constexpr std::uint8_t RECORD_TYPE_GPS = 7;
// The largest record the link queues; a longer one is dropped.
inline constexpr std::size_t PENDING_RECORD_SIZE = 512;

}  // namespace irlink
