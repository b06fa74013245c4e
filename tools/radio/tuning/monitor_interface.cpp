#include "radio/tuning/monitor_interface.h"

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/attr.h>
#include <netlink/msg.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "radio/tuning/nl80211_socket.h"

namespace radio {
namespace {

constexpr int ARPHRD_IEEE80211_RADIOTAP = 803;

int HardwareType(const std::string& interface) {
  std::ifstream type("/sys/class/net/" + interface + "/type");
  int arphrd = 0;
  return type >> arphrd ? arphrd : -1;
}

// wlan0 gives wlan0mon; a name that would not fit gives kq3mon and the interface's index.
std::string MonitorName(const std::string& managed, unsigned ifindex) {
  std::string name = managed + "mon";
  if (name.size() < IF_NAMESIZE) return name;
  return "kq3mon" + std::to_string(ifindex);
}

sys::Status BringUp(const std::string& interface) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return sys::Failure(std::strerror(errno));
  ifreq request{};
  std::strncpy(request.ifr_name, interface.c_str(), IF_NAMESIZE - 1);
  int result = ioctl(fd, SIOCGIFFLAGS, &request);
  if (result == 0) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    result = ioctl(fd, SIOCSIFFLAGS, &request);
  }
  const int error = errno;
  close(fd);
  if (result != 0) return sys::Failure(std::strerror(error));
  return {};
}

sys::Status DeleteInterface(Nl80211Socket& socket, unsigned ifindex) {
  nl_msg* request = socket.NewRequest(NL80211_CMD_DEL_INTERFACE);
  if (request && nla_put_u32(request, NL80211_ATTR_IFINDEX, ifindex) < 0) {
    nlmsg_free(request);
    request = nullptr;
  }
  return socket.Exchange(request);
}

}  // namespace

bool IsManagedWirelessInterface(const std::string& interface) {
  std::error_code error;
  return std::filesystem::exists("/sys/class/net/" + interface + "/phy80211", error) &&
         HardwareType(interface) != ARPHRD_IEEE80211_RADIOTAP;
}

sys::Result<std::unique_ptr<MonitorInterface>> MonitorInterface::Make(const std::string& managed) {
  const std::string what = managed + ": cannot make a monitor interface on its radio: ";
  const unsigned ifindex = if_nametoindex(managed.c_str());
  if (ifindex == 0) return sys::Failure(managed + ": no such interface (ip link lists them)");
  const std::string name = MonitorName(managed, ifindex);
  if (if_nametoindex(name.c_str()) != 0) {
    if (HardwareType(name) != ARPHRD_IEEE80211_RADIOTAP) return sys::Failure(what + name + " exists and is no monitor interface");
    if (const sys::Status up = BringUp(name); !up) return sys::Failure(what + "cannot bring " + name + " up: " + up.Reason());
    return std::unique_ptr<MonitorInterface>(new MonitorInterface(name, false));
  }
  Nl80211Socket socket;
  if (const sys::Status connected = socket.Connect(); !connected) return sys::Failure(what + connected.Reason());
  nl_msg* request = socket.NewRequest(NL80211_CMD_NEW_INTERFACE);
  if (request && (nla_put_u32(request, NL80211_ATTR_IFINDEX, ifindex) < 0 ||
                  nla_put_string(request, NL80211_ATTR_IFNAME, name.c_str()) < 0 ||
                  nla_put_u32(request, NL80211_ATTR_IFTYPE, NL80211_IFTYPE_MONITOR) < 0)) {
    nlmsg_free(request);
    request = nullptr;
  }
  if (const sys::Status made = socket.Exchange(request); !made) {
    if (made.Reason() == std::strerror(EPERM)) {
      return sys::Failure(what + "that needs CAP_NET_ADMIN: run as root, or once "
                                 "`setcap cap_net_raw,cap_net_admin+eip kq3-radio`");
    }
    return sys::Failure(what + made.Reason());
  }
  auto monitor = std::unique_ptr<MonitorInterface>(new MonitorInterface(name, true));
  if (const sys::Status up = BringUp(name); !up) return sys::Failure(what + "cannot bring " + name + " up: " + up.Reason());
  return monitor;
}

MonitorInterface::~MonitorInterface() {
  if (!made_) return;
  const unsigned ifindex = if_nametoindex(name_.c_str());
  if (ifindex == 0) return;
  Nl80211Socket socket;
  if (socket.Connect()) static_cast<void>(DeleteInterface(socket, ifindex));
}

}  // namespace radio
