#include "platform/sys/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sys {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // False when the last of the data could not be written out.
  bool Close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

bool IsRegular(int fd) {
  struct stat status{};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file at the temporary's name, made by this call. What a killed run left there, or what
// someone planted, is unlinked (which removes a link, never what it points to) and the creation
// tried once more; a folder there is not ours to remove.
int CreateTemporary(const std::filesystem::path& temporary) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(temporary.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(temporary.c_str()) != 0) return -1;
  }
  return -1;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  if (path.empty()) return std::nullopt;
  // Looked at before it is opened, so a device is not even opened (opening some has effects);
  // looked at again once open, as the name may have been swapped in between.
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.Valid() || !IsRegular(file.Get())) return std::nullopt;

  std::string content;
  while (content.size() < limit) {
    const std::size_t had = content.size();
    content.resize(had + std::min(kReadChunk, limit - had));
    const ssize_t got = ::read(file.Get(), content.data() + had, content.size() - had);
    if (got < 0 && errno == EINTR) {
      content.resize(had);
      continue;
    }
    if (got < 0) return std::nullopt;
    content.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return content;
}

bool ReplaceRegularFile(const std::filesystem::path& path, std::string_view content, std::string_view temporarySuffix) {
  if (path.empty() || temporarySuffix.empty()) return false;
  std::filesystem::path temporary = path;
  temporary += temporarySuffix;
  FileDescriptor file(CreateTemporary(temporary));
  if (!file.Valid()) return false;
  bool ok = WriteAll(file.Get(), content);
  ok = ::fsync(file.Get()) == 0 && ok;
  ok = file.Close() && ok;
  // rename() replaces a link at the final name itself; it never writes into what the link names.
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace sys
