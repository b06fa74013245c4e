#include "boardkit/dot11/plcp.h"

#include <algorithm>

namespace boardkit {
namespace {

constexpr std::uint8_t SERVICE_LOCKED_CLOCKS = 0x04;
constexpr std::uint8_t SERVICE_LENGTH_EXTENSION = 0x80;

}  // namespace

std::uint8_t PlcpSignalFor100kbps(unsigned rate100kbps) { return static_cast<std::uint8_t>(std::min(rate100kbps, 255u)); }

std::uint8_t PlcpSignal(Dot11bRate rate) {
  constexpr std::uint8_t signals[DOT11B_RATE_COUNT] = {0x0A, 0x14, 0x37, 0x6E};
  return signals[static_cast<std::size_t>(rate)];
}

double RateMbps(Dot11bRate rate) {
  constexpr double mbps[DOT11B_RATE_COUNT] = {1.0, 2.0, 5.5, 11.0};
  return mbps[static_cast<std::size_t>(rate)];
}

Bytes WithPlcpHeader(std::uint8_t signal, const Bytes& mpdu) {
  // LENGTH counts microseconds of the whole air frame, FCS included, rounded up; at 11 Mbit/s the
  // rounding can add a whole byte's time, which the length-extension bit takes back.
  const unsigned bits = static_cast<unsigned>((mpdu.size() + FCS_BYTES) * 8);
  const unsigned rate = std::max(1u, static_cast<unsigned>(signal));  // 100 kbit/s units
  const unsigned micros = (bits * 10 + rate - 1) / rate;
  std::uint8_t service = SERVICE_LOCKED_CLOCKS;
  if (signal == 0x6E && micros * 11 - bits >= 8) service |= SERVICE_LENGTH_EXTENSION;
  Bytes frame;
  frame.reserve(PLCP_HEADER_BYTES + mpdu.size());
  ByteWriter w(frame);
  w.U8(signal);
  w.U8(service);
  w.U16Le(static_cast<std::uint16_t>(std::min(micros, 65535u)));
  w.Append(mpdu);
  return frame;
}

}  // namespace boardkit
