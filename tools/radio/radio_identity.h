// The texts kq3-radio answers the handshake with: what the radio is, and which one.
#pragma once

#include <string>

namespace radio {

struct RadioIdentity {
  std::string firmwareVersion;  // "kq3-radio " and the interface's driver, or "pcap"
  std::string serialNumber;     // the interface's MAC address (12 hex digits), or the capture's name
};

// From /sys/class/net/IFACE: its driver (or "virtual" when it has no device) and its address.
RadioIdentity InterfaceIdentity(const std::string& interface);

// A capture file ("-" for standard input).
RadioIdentity CaptureIdentity(const std::string& path);

}  // namespace radio
