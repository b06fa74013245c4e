// The MAC text: an 802.11 address as exactly 12 upper-case hexadecimal digits, no separators.
// It is the key of the access point table and of the authorization lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

inline constexpr size_t MAC_ADDRESS_BYTES = 6;
inline constexpr size_t MAC_TEXT_LENGTH = 12;
inline constexpr size_t MAC_TEXT_SIZE = MAC_TEXT_LENGTH + 1;  // with its terminator

// Writes the MAC text of the six address bytes and a terminator into out (MAC_TEXT_SIZE bytes).
void FormatMacText(const uint8_t* address, char* out);

// The MAC text of an address as a person types it: the 12 digits in either case, alone or in
// groups of two or four with one kind of separator throughout, ':' '-' or '.'
// (02:1a:2b:00:01:03, 02-1A-2B-00-01-03, 021a.2b00.0103); blanks around it are ignored. Nothing
// for any other text, so that a typo never becomes an entry that no address can match.
std::optional<std::string> ParseMacText(std::string_view typed);

}  // namespace model
