#include "radio/radio_identity.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace radio {

RadioIdentity InterfaceIdentity(const std::string& interface) {
  const std::filesystem::path device = std::filesystem::path("/sys/class/net") / interface;
  std::error_code ec;
  const std::filesystem::path driver = std::filesystem::read_symlink(device / "device" / "driver", ec);
  RadioIdentity identity;
  // A missing driver link sets ec instead of throwing.
  identity.firmwareVersion = "kq3-radio " + (ec ? std::string("virtual") : driver.filename().string());

  std::string address;
  std::ifstream(device / "address") >> address;
  for (char c : address) {
    // Drops the colons: 0a:1b:2c:3d:4e:5f becomes 0A1B2C3D4E5F.
    if (std::isxdigit(static_cast<unsigned char>(c))) identity.serialNumber += static_cast<char>(std::toupper(c));
  }
  // An address that cannot be read leaves the interface's name.
  if (identity.serialNumber.empty()) identity.serialNumber = interface;
  return identity;
}

std::string MenuSerialNumber(std::string_view name) {
  std::string serial;
  for (const char c : name.substr(0, MAX_SERIAL_CHARS)) {
    serial += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  }
  return serial;
}

RadioIdentity CaptureIdentity(const std::string& path) {
  if (path == "-") return {"kq3-radio pcap", "stdin"};
  // The name without its extension says more in the few characters there are room for.
  return {"kq3-radio pcap", MenuSerialNumber(std::filesystem::path(path).stem().string())};
}

RadioIdentity NoRadioIdentity() { return {"kq3-radio", "no radio"}; }

}  // namespace radio
