// A made-up /dev and /sys in a temporary folder, laid out as the kernel and udev lay them out, so
// discovery runs on known devices.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/serial/discovery.h"
#include "platform_sys/temp_folder.h"

namespace kq3test {

class FakeDeviceTree {
 public:
  FakeDeviceTree() {
    roots_.dev = folder_.Path() / "dev";
    roots_.sys = folder_.Path() / "sys";
    std::filesystem::create_directories(roots_.dev);
    std::filesystem::create_directories(roots_.sys / "class" / "tty");
  }

  const serial::DiscoveryRoots& Roots() const { return roots_; }

  // A USB serial adapter: the tty hangs below the interface, the strings sit on the USB device.
  void AddUsbTty(const std::string& tty, const std::string& manufacturer, const std::string& product,
                 const std::string& driver = "ftdi_sio") {
    const auto usbDevice = roots_.sys / "devices" / "usb1" / ("1-" + std::to_string(++usbPorts_));
    const auto ttyDevice = usbDevice / (usbDevice.filename().string() + ":1.0") / tty;
    std::filesystem::create_directories(ttyDevice);
    WriteAttribute(usbDevice / "manufacturer", manufacturer);
    WriteAttribute(usbDevice / "product", product);
    LinkDriver(ttyDevice, "usb-serial", driver);
    LinkClassEntry(tty, ttyDevice);
  }

  // A PC card serial port: the strings sit on the card's own device.
  void AddPcmciaTty(const std::string& tty, const std::string& prodId1, const std::string& prodId2) {
    const auto card = roots_.sys / "devices" / "pcmcia" / ("0." + std::to_string(++cards_));
    std::filesystem::create_directories(card);
    WriteAttribute(card / "prod_id1", prodId1);
    WriteAttribute(card / "prod_id2", prodId2);
    LinkDriver(card, "pcmcia", "serial_cs");
    LinkClassEntry(tty, card);
  }

  // A built-in port with no strings, only a driver; all of them share the driver's device.
  void AddBuiltInTty(const std::string& tty, const std::string& driver = "serial8250") {
    const auto device = roots_.sys / "devices" / "platform" / driver;
    if (std::filesystem::create_directories(device)) LinkDriver(device, "platform", driver);
    LinkClassEntry(tty, device);
  }

  // A virtual terminal: listed in the tty class, but with no device behind it.
  void AddVirtualTty(const std::string& tty) { std::filesystem::create_directories(roots_.sys / "class" / "tty" / tty); }

  // A udev link in /dev/serial/by-id, to a tty that may have no sysfs entry at all.
  void AddByIdLink(const std::string& name, const std::string& tty) {
    const auto byId = roots_.dev / "serial" / "by-id";
    std::filesystem::create_directories(byId);
    std::filesystem::create_symlink(std::filesystem::path("../..") / tty, byId / name);
  }

  // Replaces an attribute with raw contents, line end and all.
  static void WriteAttribute(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text << "\n";
  }

 private:
  void LinkDriver(const std::filesystem::path& device, const std::string& bus, const std::string& driver) {
    const auto driverFolder = roots_.sys / "bus" / bus / "drivers" / driver;
    std::filesystem::create_directories(driverFolder);
    std::filesystem::create_symlink(driverFolder, device / "driver");
  }

  void LinkClassEntry(const std::string& tty, const std::filesystem::path& device) {
    const auto entry = roots_.sys / "class" / "tty" / tty;
    std::filesystem::create_directories(entry);
    std::filesystem::create_symlink(std::filesystem::relative(device, entry), entry / "device");
  }

  TempFolder folder_;
  serial::DiscoveryRoots roots_;
  int usbPorts_ = 0;
  int cards_ = 0;
};

}  // namespace kq3test
