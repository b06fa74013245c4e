// Where the companion display's service listens: HOST:PORT as given by --companion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct Endpoint {
  std::string host;        // a host name or an address literal, IPv6 without its brackets
  std::uint16_t port = 0;  // 1 to 65535

  // Reads "HOST:PORT": a host name (letters, digits, '-' and '.', labels of 1 to 63 characters),
  // an IPv4 address, or an IPv6 address in brackets ("[::1]:7000"), then a decimal port 1 to
  // 65535. Nothing for any other text.
  static std::optional<Endpoint> Parse(std::string_view text);

  // The text Parse reads back, brackets around an IPv6 address included.
  std::string ToString() const;

  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

}  // namespace net
