// A capture message from the log: the board's 93-byte header of measurements and the frame as
// received, its 4-byte 802.11b PLCP header first.
#pragma once

#include <cstdint>
#include <optional>

#include "model/byte_reader.h"

namespace logreader {

inline constexpr size_t PLCP_HEADER_SIZE = 4;

struct CaptureRecord {
  int8_t rssiDbm = 0;
  bool frameValid = false;
  uint16_t frameLength = 0;   // what the header claims
  model::ByteReader frame;    // the frame bytes present: at most frameLength
  uint8_t plcpSignal = 0;     // data rate in units of 100 kbit/s; 0 when the frame has none
  model::ByteReader mpdu;     // the 802.11 frame after the PLCP header (no FCS: the board strips it)

  // The header claims more frame bytes than the message carries.
  bool Cut() const { return frame.Size() < frameLength; }
};

// Decodes a capture message body (without its checksum byte); empty when shorter than the header.
std::optional<CaptureRecord> DecodeCapture(const model::ByteReader& body);

// The rate of a PLCP SIGNAL byte in units of 500 kbit/s, as radiotap counts; empty for a byte
// that names no rate that unit can express (0, or not a multiple of 500 kbit/s).
std::optional<uint8_t> Rate500kbps(uint8_t plcpSignal);

// The rate in Mbit/s for display; 0 for none.
double RateMbps(uint8_t plcpSignal);

}  // namespace logreader
