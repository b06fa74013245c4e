/*
 * Writes each address byte as two digits, high half first: 0x3F becomes 3, then F.
 */
#include "model/mac_text.h"

namespace model {

void FormatMacText(const uint8_t* address, char* out) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  for (size_t i = 0; i < MAC_ADDRESS_BYTES; ++i) {
    out[2 * i] = DIGITS[address[i] >> 4];
    out[2 * i + 1] = DIGITS[address[i] & 0x0F];
  }
  out[MAC_TEXT_LENGTH] = '\0';
}

}  // namespace model
