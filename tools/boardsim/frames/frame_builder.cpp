#include "boardsim/frames/frame_builder.h"

#include <algorithm>
#include <iterator>

namespace boardsim {
namespace {

// Frame Control, first byte: subtype in bits 7..4, type in bits 3..2.
constexpr std::uint8_t FC_PROBE_REQUEST = 0x40;
constexpr std::uint8_t FC_PROBE_RESPONSE = 0x50;
constexpr std::uint8_t FC_BEACON = 0x80;
constexpr std::uint8_t FC_AUTHENTICATION = 0xB0;
constexpr std::uint8_t FC_DEAUTHENTICATION = 0xC0;
constexpr std::uint8_t FC_RTS = 0xB4;
constexpr std::uint8_t FC_ACK = 0xD4;
constexpr std::uint8_t FC_DATA = 0x08;
// Frame Control, second byte.
constexpr std::uint8_t FLAG_TO_DS = 0x01;
constexpr std::uint8_t FLAG_FROM_DS = 0x02;
constexpr std::uint8_t FLAG_PROTECTED = 0x40;

constexpr std::uint8_t ELEMENT_SSID = 0;
constexpr std::uint8_t ELEMENT_RATES = 1;
constexpr std::uint8_t ELEMENT_DS_PARAMETER = 3;
constexpr std::uint8_t ELEMENT_TIM = 5;
constexpr std::uint8_t ELEMENT_COUNTRY = 7;
constexpr std::uint8_t DOT11B_BASIC_RATES[] = {0x82, 0x84, 0x8B, 0x96};  // 1, 2, 5.5, 11, all basic
constexpr std::uint8_t DTIM_PERIOD = 3;
constexpr std::uint16_t ACK_DURATION_US = 0;
constexpr std::uint16_t DATA_DURATION_US = 213;  // SIFS and an ACK at 1 Mbit/s with a long preamble

void Header(boardkit::ByteWriter& w, std::uint8_t fc0, std::uint8_t fc1, std::uint16_t duration, const MacAddress& a1,
            const MacAddress& a2, const MacAddress& a3, std::uint16_t sequence) {
  w.U8(fc0);
  w.U8(fc1);
  w.U16Le(duration);
  w.Append(a1.data(), a1.size());
  w.Append(a2.data(), a2.size());
  w.Append(a3.data(), a3.size());
  w.U16Le(static_cast<std::uint16_t>((sequence & 0x0FFF) << 4));
}

void Element(boardkit::ByteWriter& w, std::uint8_t id, const boardkit::Bytes& data) {
  w.U8(id);
  w.U8(static_cast<std::uint8_t>(data.size()));
  w.Append(data);
}

boardkit::Bytes SsidBytes(const std::string& ssid) {
  return boardkit::Bytes(ssid.begin(), ssid.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ssid.size(), 32)));
}

std::uint16_t Capability(const BssDescription& bss) {
  return static_cast<std::uint16_t>(CAPABILITY_ESS | CAPABILITY_SHORT_PREAMBLE | (bss.privacy ? CAPABILITY_PRIVACY : 0));
}

void FixedFields(boardkit::ByteWriter& w, const BssDescription& bss) {
  w.U64Le(bss.timestampUs);
  w.U16Le(bss.beaconIntervalTu);
  w.U16Le(Capability(bss));
}

void CountryElement(boardkit::ByteWriter& w, const std::string& code) {
  if (code.size() != 2) return;
  // Channels 1 to 13 at 20 dBm; a code alone says nothing about the band.
  Element(w, ELEMENT_COUNTRY, boardkit::Bytes{static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1]), ' ', 1, 13, 20});
}

}  // namespace

boardkit::Bytes BuildBeacon(const BssDescription& bss, std::uint8_t dtimCount) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  Header(w, FC_BEACON, 0, 0, BROADCAST_ADDRESS, bss.bssid, bss.bssid, bss.sequence);
  FixedFields(w, bss);
  Element(w, ELEMENT_SSID, SsidBytes(bss.ssid));
  Element(w, ELEMENT_RATES, boardkit::Bytes(std::begin(DOT11B_BASIC_RATES), std::end(DOT11B_BASIC_RATES)));
  Element(w, ELEMENT_DS_PARAMETER, boardkit::Bytes{bss.channel});
  // DTIM count and period, bitmap control, one empty bitmap byte: nobody has frames buffered.
  Element(w, ELEMENT_TIM, boardkit::Bytes{static_cast<std::uint8_t>(dtimCount % DTIM_PERIOD), DTIM_PERIOD, 0, 0});
  CountryElement(w, bss.countryCode);
  return f;
}

boardkit::Bytes BuildProbeResponse(const BssDescription& bss, const MacAddress& station) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  Header(w, FC_PROBE_RESPONSE, 0, DATA_DURATION_US, station, bss.bssid, bss.bssid, bss.sequence);
  FixedFields(w, bss);
  Element(w, ELEMENT_SSID, SsidBytes(bss.ssid));
  Element(w, ELEMENT_RATES, boardkit::Bytes(std::begin(DOT11B_BASIC_RATES), std::end(DOT11B_BASIC_RATES)));
  Element(w, ELEMENT_DS_PARAMETER, boardkit::Bytes{bss.channel});
  CountryElement(w, bss.countryCode);
  return f;
}

boardkit::Bytes BuildProbeRequest(const MacAddress& station, const std::string& ssid, std::uint16_t sequence) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  Header(w, FC_PROBE_REQUEST, 0, 0, BROADCAST_ADDRESS, station, BROADCAST_ADDRESS, sequence);
  Element(w, ELEMENT_SSID, SsidBytes(ssid));
  Element(w, ELEMENT_RATES, boardkit::Bytes(std::begin(DOT11B_BASIC_RATES), std::end(DOT11B_BASIC_RATES)));
  return f;
}

boardkit::Bytes BuildAuthentication(const MacAddress& from, const MacAddress& to, const MacAddress& bssid,
                          std::uint16_t transaction, std::uint16_t sequence) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  Header(w, FC_AUTHENTICATION, 0, DATA_DURATION_US, to, from, bssid, sequence);
  w.U16Le(0);  // open system
  w.U16Le(transaction);
  w.U16Le(0);  // success
  return f;
}

boardkit::Bytes BuildDeauthentication(const MacAddress& from, const MacAddress& to, const MacAddress& bssid,
                            std::uint16_t reason, std::uint16_t sequence) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  Header(w, FC_DEAUTHENTICATION, 0, DATA_DURATION_US, to, from, bssid, sequence);
  w.U16Le(reason);
  return f;
}

boardkit::Bytes BuildData(DataDirection direction, const MacAddress& station, const MacAddress& bssid, bool protectedFrame,
                const boardkit::Bytes& body, std::uint16_t sequence) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (direction == DataDirection::ToAccessPoint ? FLAG_TO_DS : FLAG_FROM_DS) | (protectedFrame ? FLAG_PROTECTED : 0));
  if (direction == DataDirection::ToAccessPoint) {
    Header(w, FC_DATA, flags, DATA_DURATION_US, bssid, station, bssid, sequence);
  } else {
    Header(w, FC_DATA, flags, DATA_DURATION_US, station, bssid, bssid, sequence);
  }
  w.Append(body);
  return f;
}

boardkit::Bytes BuildAck(const MacAddress& receiver) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  w.U8(FC_ACK);
  w.U8(0);
  w.U16Le(ACK_DURATION_US);
  w.Append(receiver.data(), receiver.size());
  return f;
}

boardkit::Bytes BuildRts(const MacAddress& receiver, const MacAddress& transmitter, std::uint16_t durationUs) {
  boardkit::Bytes f;
  boardkit::ByteWriter w(f);
  w.U8(FC_RTS);
  w.U8(0);
  w.U16Le(durationUs);
  w.Append(receiver.data(), receiver.size());
  w.Append(transmitter.data(), transmitter.size());
  return f;
}

}  // namespace boardsim
