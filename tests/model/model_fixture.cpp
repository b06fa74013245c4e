/*
 * Builds board messages from the inside out and feeds them to the dispatcher. Elements go into an
 * 802.11 frame, CapturePayload puts the capture and PLCP headers before it, Dispatch appends the
 * checksum, and DispatchRaw makes the call under test. Fields of two bytes are written low byte
 * first. The builders do not check their input, so a caller must pass addresses of six bytes for
 * the later fields to land in place.
 */
#include "model_fixture.h"

namespace modeltest {

// The fixed part is 36 bytes: a 24-byte MAC header, then timestamp, interval and capability. With
// the 14 bytes of elements for "net" on a channel, the frame is 50 bytes long.
std::vector<uint8_t> BeaconFrame(const std::vector<uint8_t>& address, bool privacy, const std::vector<uint8_t>& elements) {
  std::vector<uint8_t> f = {0x80, 0x00, 0x00, 0x00};    // frame control (beacon), duration
  f.insert(f.end(), 6, 0xFF);                           // address 1: broadcast
  f.insert(f.end(), address.begin(), address.end());    // address 2: the transmitter
  f.insert(f.end(), address.begin(), address.end());    // address 3: the BSSID
  Append(f, {0x10, 0x00});                      // sequence control
  f.insert(f.end(), 8, 0x11);                           // timestamp
  Append(f, {0x64, 0x00});                      // beacon interval
  Append(f, {static_cast<uint8_t>(privacy ? 0x11 : 0x01), 0x00});  // capability: ESS, privacy
  f.insert(f.end(), elements.begin(), elements.end());
  return f;
}

std::vector<uint8_t> DataFrame(const std::vector<uint8_t>& address) {
  std::vector<uint8_t> f = {0x08, 0x01, 0x00, 0x00};  // frame control: data, to DS
  // In a frame to the distribution system, address 1 is the BSSID and address 3 the destination.
  // The caller's address goes between them as address 2, the transmitter.
  Append(f, {0x00, 0x0D, 0x58, 0x00, 0x00, 0x01});
  f.insert(f.end(), address.begin(), address.end());
  Append(f, {0x00, 0x0D, 0x58, 0x00, 0x00, 0x01});
  Append(f, {0x20, 0x00});
  f.insert(f.end(), 16, 0xAB);  // some body
  return f;
}

std::vector<uint8_t> SsidAndChannel(const std::string& ssid, uint8_t channel) {
  std::vector<uint8_t> e;
  // The length field is one byte, so it matches the name only up to 255 characters; 802.11 itself
  // allows 32.
  Append(e, {0x00, static_cast<uint8_t>(ssid.size())});
  for (char c : ssid) e.push_back(static_cast<uint8_t>(c));
  Append(e, {0x01, 0x04, 0x82, 0x84, 0x8B, 0x96});  // supported rates
  Append(e, {0x03, 0x01, channel});
  return e;
}

std::vector<uint8_t> CapturePayload(const std::vector<uint8_t>& macFrame, const CaptureSpec& spec) {
  std::vector<uint8_t> p(model::CAPTURE_HEADER_SIZE, 0);
  p[model::CAPTURE_RSSI] = static_cast<uint8_t>(spec.rssi);
  for (size_t i = 0; i < model::PROFILE_POINTS; ++i) {
    // The sum wraps at 16 bits. A value of 300 (0x012C) is stored as 0x2C, then 0x01.
    const auto value = static_cast<uint16_t>(spec.profileBase + i);
    p[model::CAPTURE_PROFILE + 2 * i] = static_cast<uint8_t>(value & 0xFF);
    p[model::CAPTURE_PROFILE + 2 * i + 1] = static_cast<uint8_t>(value >> 8);
  }
  p[model::CAPTURE_FRAME_VALID] = spec.frameValid;
  // The length covers the four PLCP bytes as well as the MAC frame: 54 for a 50-byte beacon.
  const size_t frameLength = 4 + macFrame.size();
  p[model::CAPTURE_FRAME_LENGTH] = static_cast<uint8_t>(frameLength & 0xFF);
  p[model::CAPTURE_FRAME_LENGTH + 1] = static_cast<uint8_t>(frameLength >> 8);
  // Eight per byte is the duration in microseconds at 1 Mbps, used whatever spec.signal says. A
  // 50-byte frame gives 400, stored as 0x90, 0x01.
  const auto plcpLength = static_cast<uint16_t>(macFrame.size() * 8);
  Append(p, {spec.signal, 0x00, static_cast<uint8_t>(plcpLength & 0xFF), static_cast<uint8_t>(plcpLength >> 8)});
  p.insert(p.end(), macFrame.begin(), macFrame.end());
  return p;
}

// The state keeps pointers to the window and the table, which the class declares ahead of it so
// that they exist by now.
ModelTest::ModelTest() : state(std::make_unique<RecordingState>(&window, &table)) {}

// Destroys the state first, while the table, the window and the other members still exist.
ModelTest::~ModelTest() { state.reset(); }

void ModelTest::Dispatch(uint8_t type, const std::vector<uint8_t>& payloadWithoutChecksum) {
  DispatchRaw(type, WithChecksum(type, payloadWithoutChecksum));
}

void ModelTest::DispatchRaw(uint8_t type, const std::vector<uint8_t>& payload) {
  // The length is cut to 16 bits, so a payload must stay below 65536 bytes.
  model::DispatchFrame(state.get(), type, payload.data(), static_cast<uint16_t>(payload.size()), dispatchTo);
}

void ModelTest::Beacon(const std::vector<uint8_t>& address, const std::string& ssid, uint8_t channel,
                       const CaptureSpec& spec, bool privacy) {
  Dispatch(model::BOARD_CAPTURE, CapturePayload(BeaconFrame(address, privacy, SsidAndChannel(ssid, channel)), spec));
}

void ModelTest::Data(const std::vector<uint8_t>& address, const CaptureSpec& spec) {
  Dispatch(model::BOARD_CAPTURE, CapturePayload(DataFrame(address), spec));
}

std::vector<std::string> ModelTest::TableMacs() {
  std::vector<std::string> macs;
  model::TableGuard guard(table);
  // Records are numbered from 1. The texts are copied under the guard, so the result stays valid
  // after it is released.
  for (const model::ApRecord* r = guard.NthRecord(1); r != nullptr; r = guard.NextRecord(r)) macs.emplace_back(r->mac);
  return macs;
}

const model::ApRecord* ModelTest::Find(const char* mac) {
  model::TableGuard guard(table);
  // The guard ends on return, so read the record before the next dispatch, which may change or
  // remove it.
  return guard.FindRecord(mac);
}

}  // namespace modeltest
