#include "model/mac_list_file.h"

#include <cctype>
#include <sstream>

#include "model/mac_list.h"
#include "platform/sys/regular_file.h"

namespace model {
namespace {

// The count line is read as far as a number can reach; the rest of a longer line is ignored.
constexpr std::size_t kCountLineKept = 79;

// Reads one line, keeping its first `keep` characters without the line end; false at the end of
// the input when no character was left to read. A line that ends in "\r\n" loses both.
bool ReadLine(std::istream& in, std::string& kept, std::size_t keep) {
  kept.clear();
  std::size_t length = 0;
  char last = '\0';
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') {
      if (last == '\r' && length <= keep) kept.pop_back();
      return true;
    }
    last = static_cast<char>(c);
    if (kept.size() < keep) kept.push_back(last);
    ++length;
  }
  if (last == '\r' && length <= keep && length > 0) kept.pop_back();
  return length > 0;
}

// The number at the start of the text as a C library's atoi reads it (leading white space, an
// optional sign, decimal digits), held to 0 to 999 entries.
int ParseCount(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long>(MAC_LIST_LIMIT)) value = MAC_LIST_LIMIT;
  }
  return negative ? 0 : static_cast<int>(value);
}

}  // namespace

ListEntries ParseListFile(std::istream& in) {
  ListEntries entries;
  std::string line;
  if (!ReadLine(in, line, kCountLineKept)) return entries;
  const int count = ParseCount(line);
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count && ReadLine(in, line, MAC_LIST_COMPARED); ++i) entries.push_back(line);
  return entries;
}

std::optional<ListEntries> ReadListFile(const std::filesystem::path& file) {
  std::optional<std::string> text = sys::ReadRegularFile(file, LIST_FILE_READ_LIMIT);
  if (!text) return std::nullopt;
  std::istringstream in(std::move(*text));
  return ParseListFile(in);
}

bool WriteListFile(const std::filesystem::path& file, const ListEntries& entries) {
  std::string text = std::to_string(entries.size()) + '\n';
  for (const std::string& entry : entries) {
    text += entry;
    text += '\n';
  }
  return sys::ReplaceRegularFile(file, text, LIST_FILE_TEMPORARY_SUFFIX);
}

}  // namespace model
