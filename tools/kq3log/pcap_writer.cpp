#include "kq3log/pcap_writer.h"

namespace kq3log {

namespace {

constexpr uint32_t PCAP_MAGIC_MICROSECONDS = 0xA1B2C3D4;
constexpr uint16_t PCAP_VERSION_MAJOR = 2;
constexpr uint16_t PCAP_VERSION_MINOR = 4;

void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* at, uint32_t v) {
  // Lowest byte first: 0xA1B2C3D4 is stored as D4 C3 B2 A1.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void PcapWriter::WriteFileHeader() {
  uint8_t header[24] = {};
  PutU32(header, PCAP_MAGIC_MICROSECONDS);
  PutU16(header + 4, PCAP_VERSION_MAJOR);
  PutU16(header + 6, PCAP_VERSION_MINOR);
  // Bytes 8..15: time zone and accuracy, both zero as every writer leaves them.
  PutU32(header + 16, PCAP_SNAPLEN);
  PutU32(header + 20, LINKTYPE_IEEE802_11_RADIOTAP);
  std::fwrite(header, 1, sizeof header, out_);
}

void PcapWriter::WritePacket(int64_t seconds, uint32_t microseconds, std::span<const uint8_t> radio,
                             std::span<const uint8_t> frame, uint32_t originalLength) {
  uint8_t header[16];
  const auto captured = static_cast<uint32_t>(radio.size() + frame.size());
  PutU32(header, static_cast<uint32_t>(seconds));
  PutU32(header + 4, microseconds);
  PutU32(header + 8, captured);
  // The original length must not be below the captured one, so a short value is raised: 124 bytes
  // captured with originalLength 24 is recorded as 124.
  PutU32(header + 12, originalLength < captured ? captured : originalLength);
  std::fwrite(header, 1, sizeof header, out_);
  std::fwrite(radio.data(), 1, radio.size(), out_);
  std::fwrite(frame.data(), 1, frame.size(), out_);
}

}  // namespace kq3log
