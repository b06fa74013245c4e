#include "platform/window/message_box_line.h"

#include <cstdio>

namespace window {

namespace {

bool IsBlank(unsigned char c) { return c < 0x20 || c == ' ' || c == 0x7F; }

// Appends text with every run of blanks and control characters as one space; blanks at the ends
// are left out.
void AppendOneLine(std::string& out, std::string_view text) {
  // A blank only marks a space as due, and only once something was written; the next visible
  // character writes it, so blanks at the ends vanish.
  bool pendingSpace = false;
  const std::size_t start = out.size();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsBlank(byte)) {
      pendingSpace = out.size() > start;
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    if (byte < 0x80) {
      out += c;
    } else {
      // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
}

}  // namespace

std::string MessageBoxLine(std::string_view caption, std::string_view text, std::string_view where) {
  std::string line;
  AppendOneLine(line, caption);
  std::string body;
  AppendOneLine(body, text);
  if (!line.empty() && !body.empty()) line += ": ";
  line += body;
  std::string subject;
  AppendOneLine(subject, where);
  if (!subject.empty()) line += (line.empty() ? "(" : " (") + subject + ")";
  return line;
}

void EchoMessageBox(std::string_view caption, std::string_view text, std::string_view where) {
  const std::string line = MessageBoxLine(caption, text, where) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace window
