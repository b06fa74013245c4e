#include "frontend/control/start_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace control {
namespace {

// How often a program waiting for the lock looks again: a holder keeps it for a millisecond or so.
constexpr auto kRetry = std::chrono::milliseconds(2);

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string StartLock::Take(const std::string& path, int timeoutMs) {
  Release();
  const std::string lockPath = path + ".lock";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Never through a link, never waiting on a FIFO: the name may hold what someone planted there.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot make the lock file " + lockPath + ": " + std::strerror(errno);
    struct stat opened{};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return "not a regular file, will not use it as a lock: " + lockPath;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The lock holds only on the file that is at the name now; the one before may have been
      // removed by its holder while this program opened it.
      struct stat atName{};
      if (lstat(lockPath.c_str(), &atName) == 0 && SameFile(atName, opened)) {
        fd_ = fd;
        lockPath_ = lockPath;
        return {};
      }
      close(fd);
      continue;
    }
    const int lockErrno = errno;
    close(fd);
    if (lockErrno != EWOULDBLOCK && lockErrno != EINTR)
      return "cannot lock " + lockPath + ": " + std::strerror(lockErrno);
    if (std::chrono::steady_clock::now() >= deadline)
      return "another program has held " + lockPath + " for too long; is one stuck starting?";
    std::this_thread::sleep_for(kRetry);
  }
}

void StartLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no one locks it in between and takes it for theirs.
  struct stat held{};
  struct stat atName{};
  if (fstat(fd_, &held) == 0 && lstat(lockPath_.c_str(), &atName) == 0 && SameFile(held, atName))
    unlink(lockPath_.c_str());
  close(fd_);
  fd_ = -1;
  lockPath_.clear();
}

}  // namespace control
