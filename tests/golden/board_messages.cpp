/*
 * Lays out payloads in memory for the scenes to send. The plain messages write their fields
 * straight into a byte vector. The three frame builders assemble an 802.11 frame by appending
 * bytes, then hand it to Capture, which puts the measurement header and a PLCP header in front.
 * The writers that take a position need a vector already sized for it, while Put and PutAddress
 * grow theirs. No state is kept between calls.
 */
#include "board_messages.h"

#include <cmath>

#include "gps/gps_state.h"
#include "model/capture_layout.h"

namespace golden {
namespace {

void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) out.push_back(b);
}

void PutBe16(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Shifting the unsigned copy keeps the two's complement bytes of a southern or western position:
// -2 is written as FF FF FF FE.
void PutBe32(Bytes& out, std::size_t at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}

void PutLe16(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The 0x02 bit of the first byte marks a locally administered address, so it falls in no
// manufacturer's range.
constexpr MacAddress kStation{0x02, 0x5E, 0x10, 0x00, 0x00, 0x42};
constexpr MacAddress kBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

void PutAddress(Bytes& out, const MacAddress& address) { out.insert(out.end(), address.begin(), address.end()); }

// The capture header, the PLCP header and the MAC frame.
Bytes Capture(const Bytes& macFrame, const Reception& reception) {
  // Zero-filled, so header bytes that are not set below read as zero.
  Bytes p(model::CAPTURE_HEADER_SIZE, 0);
  // A negative level is stored as its two's complement byte: -60 becomes 0xC4.
  p[model::CAPTURE_RSSI] = static_cast<std::uint8_t>(reception.rssi);
  for (std::size_t i = 0; i < reception.profile.size(); ++i)
    PutLe16(p, model::CAPTURE_PROFILE + 2 * i, reception.profile[i]);
  p[model::CAPTURE_FRAME_VALID] = reception.intact ? 1 : 0;
  // The length counts the four PLCP bytes too: the 48-byte frame of DataCapture is entered as 52.
  PutLe16(p, model::CAPTURE_FRAME_LENGTH, static_cast<std::uint16_t>(4 + macFrame.size()));
  // Eight per frame byte, the microseconds at 1 Mb/s: 48 bytes give 384, written low byte first as
  // 80 01. The 16 bits hold this for frames below 8192 bytes.
  const auto plcpLength = static_cast<std::uint16_t>(macFrame.size() * 8);
  Put(p, {reception.signal, 0x00, static_cast<std::uint8_t>(plcpLength & 0xFF),
          static_cast<std::uint8_t>(plcpLength >> 8)});
  p.insert(p.end(), macFrame.begin(), macFrame.end());
  return p;
}

}  // namespace

Bytes TextMessage(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

Bytes BandSweepMessage(const std::array<int, 273>& dbm) {
  Bytes bytes(dbm.size() * 2);
  // A level of -90 dBm becomes -23040, or 0xA600, and goes out as 00 A6.
  for (std::size_t i = 0; i < dbm.size(); ++i) PutLe16(bytes, 2 * i, static_cast<std::uint16_t>(dbm[i] * 256));
  return bytes;
}

Bytes ChannelSweepMessage(std::uint8_t channel, const std::array<int, 64>& dbm) {
  Bytes bytes(2 + dbm.size() * 2, 0);
  bytes[0] = channel;
  // Samples start after the two leading bytes, so the last one fills bytes 128 and 129 of 130.
  for (std::size_t i = 0; i < dbm.size(); ++i) PutLe16(bytes, 2 + 2 * i, static_cast<std::uint16_t>(dbm[i] * 256));
  return bytes;
}

Bytes RateCountersMessage(const std::array<std::uint32_t, 4>& counts) {
  Bytes bytes;
  for (std::uint32_t count : counts) {
    // Low byte first: a count of 300 goes out as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  }
  return bytes;
}

Bytes GpsMessage(const GpsFix& fix) {
  Bytes record(gps::GPS_RECORD_SIZE, 0);
  record[gps::GPS_MONTH] = static_cast<std::uint8_t>(fix.month);
  record[gps::GPS_DAY] = static_cast<std::uint8_t>(fix.day);
  // Unlike the sweeps and counters, this record is big-endian: 2004 is written as 07 D4.
  PutBe16(record, gps::GPS_YEAR, static_cast<std::uint16_t>(fix.year));
  record[gps::GPS_HOUR] = static_cast<std::uint8_t>(fix.hour);
  record[gps::GPS_MINUTE] = static_cast<std::uint8_t>(fix.minute);
  record[gps::GPS_SECOND] = static_cast<std::uint8_t>(fix.second);
  // The receiver counts in milliarcseconds: 3 600 000 to the degree.
  PutBe32(record, gps::GPS_LATITUDE, static_cast<std::int32_t>(std::lround(fix.latitude * 3600000.0)));
  // Rounded, because a product that lands just below a whole number would lose one unit in a plain
  // cast. Even 180 degrees give 648 000 000, which fits 32 bits.
  PutBe32(record, gps::GPS_LONGITUDE, static_cast<std::int32_t>(std::lround(fix.longitude * 3600000.0)));
  record[gps::GPS_STATUS] = static_cast<std::uint8_t>(fix.status << gps::GPS_STATUS_SHIFT);
  return record;
}

Bytes BeaconCapture(const MacAddress& ap, const std::string& ssid, std::uint8_t channel, bool privacy,
                    const Reception& reception) {
  Bytes f = {0x80, 0x00, 0x00, 0x00};  // frame control (beacon), duration
  PutAddress(f, kBroadcast);
  PutAddress(f, ap);                                                 // transmitter
  PutAddress(f, ap);                                                 // BSSID
  Put(f, {0x10, 0x00});                                              // sequence control
  f.insert(f.end(), 8, 0x11);                                        // timestamp
  Put(f, {0x64, 0x00});                                              // beacon interval
  Put(f, {static_cast<std::uint8_t>(privacy ? 0x11 : 0x01), 0x00});  // capability: ESS, privacy
  // Element 0 with a one-byte length, so the name may have at most 255 bytes here; an empty one
  // gives a length of zero and no name bytes.
  Put(f, {0x00, static_cast<std::uint8_t>(ssid.size())});
  f.insert(f.end(), ssid.begin(), ssid.end());
  // Rates count in steps of 500 kb/s and the top bit marks a basic rate: 0x8B is 11 steps, or 5.5
  // Mb/s.
  Put(f, {0x01, 0x04, 0x82, 0x84, 0x8B, 0x96});  // supported rates
  Put(f, {0x03, 0x01, channel});                 // DS parameter set
  return Capture(f, reception);
}

Bytes DataCapture(const MacAddress& ap, const Reception& reception) {
  Bytes f = {0x08, 0x02, 0x00, 0x00};  // frame control: data, from the distribution system
  PutAddress(f, kStation);             // receiver
  PutAddress(f, ap);                   // transmitter
  PutAddress(f, ap);                   // BSSID
  Put(f, {0x20, 0x00});
  f.insert(f.end(), 24, 0xAB);  // some body
  return Capture(f, reception);
}

// The same 24-byte header and 6-byte body are built for every frame control value,
// acknowledgements included.
Bytes CountedCapture(std::uint8_t frameControl, const MacAddress& transmitter, const Reception& reception) {
  Bytes f = {frameControl, 0x00, 0x00, 0x00};
  PutAddress(f, kStation);     // receiver
  PutAddress(f, transmitter);  // transmitter
  PutAddress(f, transmitter);  // BSSID
  Put(f, {0x30, 0x00});
  f.insert(f.end(), 6, 0x5A);  // some body
  return Capture(f, reception);
}

}  // namespace golden
