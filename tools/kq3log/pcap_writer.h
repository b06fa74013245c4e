// A classic pcap file (version 2.4, microsecond time stamps, little-endian) of radiotap frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace kq3log {

inline constexpr uint32_t LINKTYPE_IEEE802_11_RADIOTAP = 127;
inline constexpr uint32_t PCAP_SNAPLEN = 65535;

class PcapWriter {
 public:
  explicit PcapWriter(std::FILE* out) : out_(out) {}

  void WriteFileHeader();
  // One packet made of a radio header and the frame bytes present; originalLength is the length
  // the frame had on the air when the capture holds only part of it.
  void WritePacket(int64_t seconds, uint32_t microseconds, std::span<const uint8_t> radio,
                   std::span<const uint8_t> frame, uint32_t originalLength);

 private:
  std::FILE* out_;
};

}  // namespace kq3log
