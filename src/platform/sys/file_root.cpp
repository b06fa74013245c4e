/*
 * Translates backslash-separated device paths into host paths below a root folder, and reports the
 * disk space there. Map and FreeSpace work on a copy taken through Root, so a concurrent SetRoot
 * cannot change the folder halfway through a call. With an empty root, both return an empty
 * result.
 */
#include "platform/sys/file_root.h"

#include <sys/statvfs.h>

#include <utility>

namespace sys {
namespace {

constexpr char DEVICE_SEPARATOR = '\\';

// A name between two separators that names one entry of its folder and nothing else.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the zero byte in the set; a plain literal would end before it.
  return name.find_first_of(std::string_view(":/\0", 3)) == std::string_view::npos;
}

}  // namespace

FileRoot& FileRoot::Instance() {
  static FileRoot root;
  return root;
}

FileRoot::FileRoot(std::filesystem::path root) : root_(std::move(root)) {}

void FileRoot::SetRoot(std::filesystem::path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
}

std::filesystem::path FileRoot::Root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

// With root /data, "\a\b" maps to /data/a/b and "\" to /data itself. "\a\" fails, because the name
// after its last separator is empty.
std::filesystem::path FileRoot::Map(std::string_view devicePath) const {
  std::filesystem::path mapped = Root();
  if (mapped.empty() || devicePath.empty() || devicePath.front() != DEVICE_SEPARATOR) return {};
  std::string_view rest = devicePath.substr(1);
  if (rest.empty()) return mapped;
  for (;;) {
    const std::size_t end = rest.find(DEVICE_SEPARATOR);
    const std::string_view name = rest.substr(0, end);
    if (!IsPlainName(name)) return {};
    mapped /= name;
    if (end == std::string_view::npos) return mapped;
    rest.remove_prefix(end + 1);
  }
}

std::optional<DiskSpace> FileRoot::FreeSpace() const {
  const std::filesystem::path root = Root();
  if (root.empty()) return std::nullopt;
  struct statvfs fs{};
  if (statvfs(root.c_str(), &fs) != 0) return std::nullopt;
  // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is zero.
  const std::uint64_t blockSize = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  return DiskSpace{static_cast<std::uint64_t>(fs.f_bavail) * blockSize,
                   static_cast<std::uint64_t>(fs.f_blocks) * blockSize};
}

}  // namespace sys
