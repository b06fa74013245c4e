// The texts kq3-radio answers the handshake with: what the radio is, and which one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace radio {

struct RadioIdentity {
  std::string firmwareVersion;  // "kq3-radio " and the interface's driver, or "pcap"
  std::string serialNumber;     // the interface's MAC address (12 hex digits), or the capture's name
};

// The main menu draws "SN " and the serial number in a field 110 pixels wide, without clipping:
// ten characters of any printable ASCII fit in its font ('@', the widest, is 9 pixels), and so do
// the 12 hex digits of a MAC address.
inline constexpr std::size_t MAX_SERIAL_CHARS = 10;

// `name` as a serial number for the main menu: its first MAX_SERIAL_CHARS characters, each one
// that is not printable ASCII as '?'.
std::string MenuSerialNumber(std::string_view name);

// From /sys/class/net/IFACE: its driver (or "virtual" when it has no device) and its address.
RadioIdentity InterfaceIdentity(const std::string& interface);

// A capture file ("-" for standard input).
RadioIdentity CaptureIdentity(const std::string& path);
// A board of GPS or sweeps alone: "kq3-radio", "no radio".
RadioIdentity NoRadioIdentity();

}  // namespace radio
