// A monitor interface made on the radio of a managed Wi-Fi interface, for `--interface wlan0`:
// what libpcap's monitor mode does on some builds, done through nl80211 so that it works on every
// one (Debian's libpcap refuses monitor mode on a mac80211 interface). The interface is removed
// again when the object ends; the managed interface is left as it is.
#pragma once

#include <memory>
#include <string>

#include "platform/sys/result.h"

namespace radio {

// True when `interface` belongs to a wiphy and is no monitor interface yet.
bool IsManagedWirelessInterface(const std::string& interface);

class MonitorInterface {
 public:
  // Makes a monitor interface on the radio of `managed` (named after it: wlan0 gives wlan0mon)
  // and brings it up. One of that name that is a monitor already (left by a run that was killed)
  // is taken as it is, and left behind at the end.
  static sys::Result<std::unique_ptr<MonitorInterface>> Make(const std::string& managed);
  ~MonitorInterface();
  MonitorInterface(const MonitorInterface&) = delete;
  MonitorInterface& operator=(const MonitorInterface&) = delete;

  const std::string& Name() const { return name_; }

 private:
  MonitorInterface(std::string name, bool made) : name_(std::move(name)), made_(made) {}

  std::string name_;
  bool made_;  // made here, so removed here
};

}  // namespace radio
