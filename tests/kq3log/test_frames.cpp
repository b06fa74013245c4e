/*
 * Builds test payloads byte by byte: a beacon behind its PLCP header, and a band sweep with one
 * peak. Both return plain byte vectors without any message header, and multi-byte values are
 * written low byte first.
 */
#include "test_frames.h"

#include <cmath>

namespace logtest {

namespace {

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  for (uint8_t b : more) out.push_back(b);
}

void AppendMac(std::vector<uint8_t>& out, const Mac& mac) {
  for (uint8_t b : mac) out.push_back(b);
}

constexpr uint8_t BEACON_FRAME_CONTROL = 0x80;
constexpr uint16_t CAPABILITY_ESS = 0x0001;
constexpr uint16_t CAPABILITY_PRIVACY = 0x0010;
constexpr size_t BAND_SWEEP_SAMPLES = 273;

}  // namespace

std::vector<uint8_t> BeaconFrame(const Mac& ap, const std::string& ssid, uint8_t dsChannel, bool privacy,
                                 uint8_t plcpSignal) {
  // These four bytes are fixed apart from SIGNAL; LENGTH does not follow the size of the frame.
  std::vector<uint8_t> f = {plcpSignal, 0x00, 0x00, 0x04};  // SIGNAL, SERVICE, LENGTH
  Append(f, {BEACON_FRAME_CONTROL, 0x00, 0x00, 0x00});
  AppendMac(f, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  AppendMac(f, ap);
  AppendMac(f, ap);
  Append(f, {0x00, 0x00});
  Append(f, std::vector<uint8_t>(8, 0));
  Append(f, {0x64, 0x00});
  const uint16_t capability = CAPABILITY_ESS | (privacy ? CAPABILITY_PRIVACY : 0);
  Append(f, {static_cast<uint8_t>(capability), static_cast<uint8_t>(capability >> 8)});
  f.push_back(0);
  // One length byte, so an SSID over 255 characters would no longer match its element.
  f.push_back(static_cast<uint8_t>(ssid.size()));
  for (char c : ssid) f.push_back(static_cast<uint8_t>(c));
  Append(f, {3, 1, dsChannel});
  return f;
}

std::vector<uint8_t> BandSweepPayload(double floorDbm, size_t peakIndex, double peakDbm) {
  std::vector<uint8_t> payload;
  for (size_t i = 0; i < BAND_SWEEP_SAMPLES; ++i) {
    // -100 dBm becomes -25600, or 0x9C00, sent as 0x00, 0x9C. Levels must lie from -128 to just
    // under 128 to fit 16 bits. A peakIndex of 273 or more leaves the sweep flat.
    const auto raw = static_cast<int16_t>(std::lround((i == peakIndex ? peakDbm : floorDbm) * 256.0));
    payload.push_back(static_cast<uint8_t>(static_cast<uint16_t>(raw)));
    payload.push_back(static_cast<uint8_t>(static_cast<uint16_t>(raw) >> 8));
  }
  return payload;
}

}  // namespace logtest
