/*
 * Turns HOST:PORT text into a checked host and port, and back into text. Parse cuts the text at
 * the bracket or the colon, then hands each part to the helpers above it, which judge spelling
 * alone and look nothing up on the network. An Endpoint is built only after both parts have
 * passed. ToString restores the brackets that Parse strips.
 */
#include "platform/net/endpoint.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

namespace net {
namespace {

constexpr std::size_t MAX_HOST_NAME_LENGTH = 253;
constexpr std::size_t MAX_LABEL_LENGTH = 63;
constexpr std::size_t MAX_PORT_DIGITS = 5;
constexpr unsigned MAX_PORT = 65535;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  // The result of from_chars is not looked at below, so this test has to rule out its failures:
  // only digits, and at most 99999, which fits. Leading zeros pass, so "00080" is port 80.
  if (text.empty() || text.size() > MAX_PORT_DIGITS || !std::all_of(text.begin(), text.end(), IsDigit))
    return std::nullopt;
  unsigned port = 0;
  std::from_chars(text.data(), text.data() + text.size(), port);
  if (port < 1 || port > MAX_PORT) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

bool IsAddress(int family, std::string_view text) {
  const std::string copy(text);
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(family, copy.c_str(), address) == 1;
}

bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > MAX_LABEL_LENGTH || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; });
}

bool IsHostName(std::string_view name) {
  if (name.empty() || name.size() > MAX_HOST_NAME_LENGTH) return false;
  for (;;) {
    const std::size_t dot = name.find('.');
    // An empty label fails here, so "a..b" and a trailing dot as in "a." are refused.
    if (!IsLabel(name.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

// What looks like an IPv4 address must be one: "1.2.3" or "256.0.0.1" is no host name either.
bool IsHost(std::string_view host) {
  // An empty host counts as numeric, since all_of holds for no characters; inet_pton then refuses
  // it.
  const bool numeric = std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; });
  return numeric ? IsAddress(AF_INET, host) : IsHostName(host);
}

}  // namespace

std::optional<Endpoint> Endpoint::Parse(std::string_view text) {
  std::string_view host;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // For "[::1]:7000" close is 4, the colon must be at 5, the host is the 3 characters from 1 and
    // the port starts at 6. The size test must precede the index, as "[::1]" ends at the bracket.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (!IsAddress(AF_INET6, host)) return std::nullopt;
  } else {
    const std::size_t colon = text.find(':');
    // A second colon is an IPv6 address without its brackets: its port would be a guess.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (!IsHost(host)) return std::nullopt;
  }
  const auto number = ParsePort(port);
  if (!number) return std::nullopt;
  return Endpoint{std::string(host), *number};
}

std::string Endpoint::ToString() const {
  const std::string portText = std::to_string(port);
  // Of the hosts Parse accepts, only IPv6 addresses contain a colon.
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + portText;
  return host + ":" + portText;
}

}  // namespace net
