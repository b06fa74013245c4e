// Finding the board's serial card among the host's serial devices.
//
// Every tty that is backed by a device (it has /sys/class/tty/<tty>/device, or a link to it in
// /dev/serial/by-id) is a candidate. Its identifiers are:
//   - the name of each link in /dev/serial/by-id that points to it, with the bus prefix up to the
//     first '-' removed ("usb-Quatech_Inc_SSU-100-if00-port0" gives "Quatech_Inc_SSU-100-if00-port0");
//   - the first line of these attribute files of its sysfs device or the nearest of its parents
//     that has them: "manufacturer" and "product" (USB), "prod_id1" and "prod_id2" (PCMCIA);
//   - the name of the driver bound to its sysfs device.
// The board is the first candidate, in order of tty name, with an identifier whose first 7
// characters are "Quatech"; else the first one with an identifier starting with "Socket" (first 6
// characters); else the default port DEFAULT_PORT_NAME. The comparison is exact, case included.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace serial {

// The serial port the handheld used when no card was found.
inline constexpr const char* DEFAULT_PORT_NAME = "ttyS0";

// Where discovery looks; tests point these at a made-up tree.
struct DiscoveryRoots {
  std::filesystem::path dev = "/dev";
  std::filesystem::path sys = "/sys";
};

struct PortCandidate {
  std::string ttyName;                   // "ttyUSB0"
  std::vector<std::string> identifiers;  // as listed above, by-id names first
};

// Every candidate, in order of tty name.
std::vector<PortCandidate> ListPortCandidates(const DiscoveryRoots& roots);

// The device path of the board's port (roots.dev / tty name), chosen as described above.
std::string FindBoardPortName(const DiscoveryRoots& roots = {});

}  // namespace serial
