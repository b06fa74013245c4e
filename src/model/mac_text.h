// The MAC text: an 802.11 address as exactly 12 upper-case hexadecimal digits, no separators.
// It is the key of the access point table and of the authorization lists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace model {

inline constexpr size_t MAC_ADDRESS_BYTES = 6;
inline constexpr size_t MAC_TEXT_LENGTH = 12;
inline constexpr size_t MAC_TEXT_SIZE = MAC_TEXT_LENGTH + 1;  // with its terminator

// Writes the MAC text of the six address bytes and a terminator into out (MAC_TEXT_SIZE bytes).
void FormatMacText(const uint8_t* address, char* out);

}  // namespace model
