// The 802.11b PLCP header the board puts in front of every captured frame: SIGNAL, SERVICE and
// LENGTH (the frame's duration in microseconds), 4 bytes.
//
// SIGNAL is the data rate in units of 100 kbit/s: 0x0A, 0x14, 0x37 and 0x6E for the four 802.11b
// rates. Replayed captures may carry other rates; those get their rate in the same unit, held
// to a byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boardkit/wire/byte_writer.h"

namespace boardkit {

enum class Dot11bRate : std::uint8_t { Mbps1 = 0, Mbps2 = 1, Mbps5_5 = 2, Mbps11 = 3 };

constexpr std::size_t DOT11B_RATE_COUNT = 4;
constexpr std::size_t PLCP_HEADER_BYTES = 4;
constexpr std::size_t FCS_BYTES = 4;

// SIGNAL for a rate in units of 100 kbit/s (10 for 1 Mbit/s); rates beyond a byte give 0xFF.
std::uint8_t PlcpSignalFor100kbps(unsigned rate100kbps);
std::uint8_t PlcpSignal(Dot11bRate rate);
double RateMbps(Dot11bRate rate);

// The PLCP header for an MPDU of `mpduBytes` (without its FCS, which the air frame carries and
// the board strips after checking it), followed by the MPDU.
Bytes WithPlcpHeader(std::uint8_t signal, const Bytes& mpdu);

}  // namespace boardkit
