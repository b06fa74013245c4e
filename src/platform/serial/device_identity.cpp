/*
 * Examines a path twice, once as the directory entry itself and once as what it leads to, and
 * combines both into one identity.
 */
#include "platform/serial/device_identity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace serial {
namespace {

// The device sides of pseudo-terminals have these major numbers (136 and the seven after it).
constexpr unsigned PSEUDO_TERMINAL_FIRST_MAJOR = 136;
constexpr unsigned PSEUDO_TERMINAL_MAJORS = 8;

constexpr std::int64_t NS_PER_SECOND = 1000000000;

}  // namespace

DeviceIdentity IdentifyDevice(const std::string& path) {
  struct stat entry {};
  struct stat info {};
  // A dangling link passes lstat but fails stat, so it comes back as not found, with every field
  // at its default.
  if (lstat(path.c_str(), &entry) != 0 || stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return {};
  const unsigned deviceMajor = major(info.st_rdev);
  DeviceIdentity identity;
  identity.found = true;
  identity.pseudoTerminal =
      deviceMajor >= PSEUDO_TERMINAL_FIRST_MAJOR && deviceMajor < PSEUDO_TERMINAL_FIRST_MAJOR + PSEUDO_TERMINAL_MAJORS;
  identity.device = static_cast<std::uint64_t>(info.st_rdev);
  // Without a link these fields keep their defaults, so SameLinkAs holds between any two plain
  // device nodes.
  if (S_ISLNK(entry.st_mode)) {
    identity.throughLink = true;
    identity.linkInode = static_cast<std::uint64_t>(entry.st_ino);
    identity.linkChangedNs = static_cast<std::int64_t>(entry.st_ctim.tv_sec) * NS_PER_SECOND + entry.st_ctim.tv_nsec;
  }
  return identity;
}

}  // namespace serial
