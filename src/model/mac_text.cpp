#include "model/mac_text.h"

#include <cctype>

namespace model {
namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether text is the 12 digits in groups of groupSize, one separator between each two.
bool IsGrouped(std::string_view text, size_t groupSize, char separator) {
  const size_t groups = MAC_TEXT_LENGTH / groupSize;
  if (text.size() != MAC_TEXT_LENGTH + groups - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separatorHere = (i + 1) % (groupSize + 1) == 0;
    if (separatorHere ? text[i] != separator : !IsHexDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

void FormatMacText(const uint8_t* address, char* out) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  for (size_t i = 0; i < MAC_ADDRESS_BYTES; ++i) {
    out[2 * i] = DIGITS[address[i] >> 4];
    out[2 * i + 1] = DIGITS[address[i] & 0x0F];
  }
  out[MAC_TEXT_LENGTH] = '\0';
}

std::optional<std::string> ParseMacText(std::string_view typed) {
  const std::string_view text = Trimmed(typed);
  bool wellFormed = IsGrouped(text, MAC_TEXT_LENGTH, '\0');
  for (const char separator : {':', '-', '.'}) {
    wellFormed = wellFormed || IsGrouped(text, 2, separator) || IsGrouped(text, 4, separator);
  }
  if (!wellFormed) return std::nullopt;
  std::string mac;
  mac.reserve(MAC_TEXT_LENGTH);
  for (const char c : text) {
    if (IsHexDigit(c)) mac += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return mac;
}

}  // namespace model
