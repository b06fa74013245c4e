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
  identity.firmwareVersion = "kq3-radio " + (ec ? std::string("virtual") : driver.filename().string());

  std::string address;
  std::ifstream(device / "address") >> address;
  for (char c : address) {
    if (std::isxdigit(static_cast<unsigned char>(c))) identity.serialNumber += static_cast<char>(std::toupper(c));
  }
  if (identity.serialNumber.empty()) identity.serialNumber = interface;
  return identity;
}

RadioIdentity CaptureIdentity(const std::string& path) {
  return {"kq3-radio pcap", path == "-" ? std::string("stdin") : std::filesystem::path(path).filename().string()};
}

}  // namespace radio
