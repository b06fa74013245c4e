// What tshark, a second decoder, reads of the security elements in the real captures of
// tests/data/pcap: NAME.security.tsv holds its fields frame.number, wlan.ta,
// wlan.fixed.capabilities.privacy, wlan.rsn.version, wlan.rsn.pcs.type, wlan.rsn.akms.type and
// wlan.wfa.ie.wpa.version (the command that made them is in tests/data/pcap/README.md).
#pragma once

#include <map>
#include <string>

namespace kq3test {

// The protection those fields name, by frame number, in the words of the station list: WPA3 for an
// RSN element offering SAE, OWE or the 192-bit Suite B, WPA2 for any other RSN element, WPA for a
// WPA element alone, WEP for the Privacy bit alone, "" for an open network. Empty when the file is
// missing.
std::map<int, std::string> TsharkProtection(const std::string& captureName);

}  // namespace kq3test
