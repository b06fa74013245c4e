// An 802.11 address, and its text forms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boardsim {

using MacAddress = std::array<std::uint8_t, 6>;

constexpr MacAddress BROADCAST_ADDRESS = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Accepts "02:a0:b1:c2:d3:e4", "02-A0-B1-C2-D3-E4" and "02A0B1C2D3E4"; nothing else.
std::optional<MacAddress> ParseMacAddress(std::string_view text);

// "02:a0:b1:c2:d3:e4", the form capture tools print.
std::string FormatMacAddress(const MacAddress& mac);

}  // namespace boardsim
