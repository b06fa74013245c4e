// Which device a path leads to at this moment, and through which link, so that a port opened again
// under the same name can be told apart from the one opened before.
#pragma once

#include <cstdint>

#include <string>

namespace serial {

struct DeviceIdentity {
  bool found = false;           // the path leads to a character device
  bool pseudoTerminal = false;  // the device side of a pseudo-terminal
  std::uint64_t device = 0;     // its device number
  // When the path itself is a symbolic link: its own inode and change time, which differ once the
  // link has been made anew (also when it names the same target as before).
  bool throughLink = false;
  std::uint64_t linkInode = 0;
  std::int64_t linkChangedNs = 0;

  bool SameLinkAs(const DeviceIdentity& other) const {
    return throughLink == other.throughLink && linkInode == other.linkInode && linkChangedNs == other.linkChangedNs;
  }
};

// Follows symbolic links. Not found when nothing is there or it is no character device.
DeviceIdentity IdentifyDevice(const std::string& path);

}  // namespace serial
