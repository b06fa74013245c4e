/*
 * Widens each byte of a bounded text to one or two UTF-8 bytes, stopping at the first zero byte or
 * at size.
 */
#include "model/json_text.h"

namespace model {

std::string Latin1ToUtf8(const char* text, size_t size) {
  std::string out;
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go here, the low six into the next byte.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

}  // namespace model
