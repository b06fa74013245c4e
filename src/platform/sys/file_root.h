// The device's file system. The analyzer names its files as the handheld does, as backslash paths
// from the root "\" ("\LOG.KQ3", "\windows\spike.wav", "\KQ000001.kqs"); FileRoot maps them into
// one folder of the host (--root), so "\windows\spike.wav" is ROOT/windows/spike.wav.
//
// A device path comes partly from outside (a list file's name, a counter), so a mapped path never
// leaves the root: Map refuses anything but plain names separated by single backslashes after the
// leading one. Refused are "." and "..", empty names (doubled or trailing backslashes), drive
// letters and other names with ':', forward slashes (a separator on the host), and NUL bytes.
// Names keep their case; the host's file system decides whether case matters.
//
// The process-wide root is set once at start-up, before the workers start; reading it is safe from
// any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace sys {

struct DiskSpace {
  std::uint64_t availableToCaller = 0;  // bytes this process may still write
  std::uint64_t total = 0;              // bytes of the whole file system
};

class FileRoot {
 public:
  // The process-wide root.
  static FileRoot& Instance();

  FileRoot() = default;
  explicit FileRoot(std::filesystem::path root);
  FileRoot(const FileRoot&) = delete;
  FileRoot& operator=(const FileRoot&) = delete;

  void SetRoot(std::filesystem::path root);
  std::filesystem::path Root() const;

  // The host path of a device path, or an empty path when the device path is refused (see above)
  // or no root is set. "\" alone is the root folder itself.
  std::filesystem::path Map(std::string_view devicePath) const;

  // Space on the file system that holds the root folder; nothing when it cannot be read.
  std::optional<DiskSpace> FreeSpace() const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path root_;
};

}  // namespace sys
