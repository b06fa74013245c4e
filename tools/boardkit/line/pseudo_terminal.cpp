#include "boardkit/line/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace boardkit {

sys::Result<PseudoTerminal> PseudoTerminal::Open() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) return sys::Failure(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  char name[128] = {};
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    const std::string reason = std::string("cannot prepare the pseudo-terminal: ") + std::strerror(errno);
    close(master);
    return sys::Failure(reason);
  }
  const int device = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device < 0) {
    const std::string reason = std::string("cannot open ") + name + ": " + std::strerror(errno);
    close(master);
    return sys::Failure(reason);
  }
  termios tio{};
  if (tcgetattr(device, &tio) == 0) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(device, TCSANOW, &tio);
  }
  return PseudoTerminal(master, device, name);
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(other.master_), device_(other.device_), devicePath_(std::move(other.devicePath_)) {
  other.master_ = -1;
  other.device_ = -1;
}

PseudoTerminal::~PseudoTerminal() {
  if (device_ >= 0) close(device_);
  if (master_ >= 0) close(master_);
}

sys::Status CreateDeviceLink(const std::string& linkPath, const std::string& target) {
  struct stat st{};
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return sys::Failure(linkPath + ": exists and is not a symbolic link; not replacing it");
    unlink(linkPath.c_str());
  }
  if (symlink(target.c_str(), linkPath.c_str()) != 0) {
    return sys::Failure(linkPath + ": cannot create the link: " + std::strerror(errno));
  }
  return {};
}

void RemoveDeviceLink(const std::string& linkPath, const std::string& target) {
  char pointsAt[512] = {};
  const ssize_t n = readlink(linkPath.c_str(), pointsAt, sizeof pointsAt - 1);
  if (n > 0 && target == std::string(pointsAt, static_cast<std::size_t>(n))) unlink(linkPath.c_str());
}

}  // namespace boardkit
