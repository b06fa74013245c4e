/*
 * Converts bytes of unknown encoding into forms that particular outputs can carry, one byte at a
 * time. The UTF-8, XML and CSV functions share AppendLatin1AsUtf8, and the latter two drop control
 * characters before it. EscapeForTerminal emits printable ASCII only, and HexText keeps the exact
 * bytes.
 */
#include "kq3log/text_escape.h"

#include <cstdint>
#include <cstdio>

namespace kq3log {

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE = 0x7F;
constexpr unsigned char FIRST_NON_ASCII = 0x80;

// Needs the unsigned type: as negative signed chars, bytes from 0x80 up would count as control
// characters.
bool IsControl(unsigned char c) { return c < FIRST_PRINTABLE || c == DELETE; }

void AppendLatin1AsUtf8(std::string& out, unsigned char c) {
  if (c < FIRST_NON_ASCII) {
    out.push_back(static_cast<char>(c));
    return;
  }
  // Splits the byte into its top two and low six bits: E9 becomes C3 A9.
  out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) AppendLatin1AsUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

std::string EscapeForTerminal(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Escaping the backslash as well keeps a name that literally contains \x41 distinct from an
    // escaped byte.
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (IsControl(c) || c >= FIRST_NON_ASCII) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string EscapeForXml(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (!IsControl(c)) AppendLatin1AsUtf8(out, c);
    }
  }
  return out;
}

std::string EscapeForCsv(std::string_view bytes) {
  std::string text;
  bool quote = false;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) continue;
    if (c == ',' || c == '"') quote = true;
    // Adds the extra quote ahead of the quote itself, so a"b ends up as "a""b" with the outer
    // pair.
    if (c == '"') text.push_back('"');
    AppendLatin1AsUtf8(text, c);
  }
  return quote ? "\"" + text + "\"" : text;
}

std::string HexText(std::string_view bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(DIGITS[c >> 4]);
    out.push_back(DIGITS[c & 0xF]);
  }
  return out;
}

}  // namespace kq3log
