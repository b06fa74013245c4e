/*
 * Breaks text into display lines by measuring it in the given font, and joins such lines again for
 * drawing. WrapText cuts at line feeds and hands each paragraph to WrapParagraph, which fills
 * lines word by word and appends them to the shared result.
 */
#include "platform/window/text_wrap.h"

namespace window {

namespace {

void WrapParagraph(std::string_view paragraph, const gdi::Font& font, int maxWidth,
                   std::vector<std::string>& lines) {
  std::string line;
  std::size_t pos = 0;
  while (pos < paragraph.size()) {
    const std::size_t wordStart = paragraph.find_first_not_of(' ', pos);
    if (wordStart == std::string_view::npos) break;
    const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
    const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
    // The spaces before the word stay inside a line ("CLR  <---" keeps its two spaces).
    const std::string_view gap = paragraph.substr(pos, wordStart - pos);
    std::string candidate = line.empty() ? std::string(word) : line + std::string(gap) + std::string(word);
    // The first word of a line is taken without measuring, so an over-wide word cannot push an
    // empty line ahead of itself.
    if (!line.empty() && font.GetTextExtent(candidate).cx > maxWidth) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = std::move(candidate);
    }
    pos = wordEnd;
  }
  // Runs for a blank paragraph too, so "A\n\nB" gives three lines, the middle one empty, and empty
  // text gives one.
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, const gdi::Font& font, int maxWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    // Text with "\r\n" endings wraps as if it had plain "\n".
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, font, maxWidth, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

}  // namespace window
