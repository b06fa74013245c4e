/*
 * Splits the text in one pass, building a word at a time and remembering which quote is open.
 * Quoted and bare pieces that touch join up: a"b c"d is the one word "ab cd".
 */
#include "radio/sources/command_words.h"

namespace radio {

sys::Result<std::vector<std::string>> SplitCommandWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word.empty() so that '' or "" still yields an argument, an empty one.
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
        // Inside double quotes a backslash escapes only a double quote or another backslash;
        // before anything else it stays in the word.
        word += text[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == '\\') {
      if (i + 1 == text.size()) {
        return sys::Failure("ends in a lone backslash");
      }
      word += text[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) {
    return sys::Failure(std::string("has an unclosed ") + quote);
  }
  if (inWord) words.push_back(std::move(word));
  if (words.empty()) {
    return sys::Failure("names no program");
  }
  return words;
}

}  // namespace radio
