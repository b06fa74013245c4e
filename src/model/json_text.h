// Texts from the air and the board as JSON strings.
//
// An SSID is any 32 bytes, and JSON wants UTF-8: each byte is taken as a Latin-1 character, so
// every text converts, nothing throws, and a reader sees exactly the bytes that were received
// (a byte 0xE9 arrives as "é", a control byte as its \u escape).
#pragma once

#include <cstddef>
#include <string>

namespace model {

// The zero-terminated text in a field of size bytes, as UTF-8.
std::string Latin1ToUtf8(const char* text, size_t size);

template <size_t N>
std::string JsonText(const char (&field)[N]) {
  return Latin1ToUtf8(field, N);
}

}  // namespace model
