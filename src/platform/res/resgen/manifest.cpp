/*
 * Turns the text of a resource manifest into a list of entries, kept in line order. ParseManifest
 * cuts the text into lines, and ParseLine takes words off the front of each one that is neither
 * blank nor a comment: the kind, then a number or name, with the rest as the file name. The first
 * bad or repeated entry ends the parse with its line number and a reason, so a caller gets the
 * whole list or none of it.
 */
#include "platform/res/resgen/manifest.h"

#include <charconv>
#include <map>
#include <string>
#include <utility>

#include "platform/res/resource_name.h"

namespace resgen {
namespace {

// Has '\r' so that CRLF line ends are trimmed too; ParseManifest has already split on '\n'.
constexpr std::string_view WHITESPACE = " \t\r";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(WHITESPACE);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(WHITESPACE);
  return text.substr(first, last - first + 1);
}

// Splits off the first whitespace-separated word of text.
std::string_view TakeWord(std::string_view& text) {
  text = Trim(text);
  // For the last word end is npos: substr then takes all that is left, and text becomes empty.
  const auto end = text.find_first_of(WHITESPACE);
  const std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
  return word;
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsName(std::string_view word) {
  if (word.empty() || !IsNameStart(word.front())) return false;
  for (char c : word)
    if (!IsNameChar(c)) return false;
  return true;
}

// The key that two entries of one kind must not share: names folded to one case.
std::string DuplicateKey(const ManifestEntry& entry) {
  // The kind in front lets a bitmap and a wave share a name. A number cannot clash with a name,
  // which never starts with a digit, and it is compared by value: 7 and 007 both give "bitmap 7".
  std::string key = entry.kind == ResourceKind::Bitmap ? "bitmap " : "wave ";
  if (entry.name.empty()) return key + std::to_string(entry.id);
  for (char c : entry.name) key += res::FoldCase(c);
  return key;
}

std::string AtLine(int line, const std::string& reason) { return "line " + std::to_string(line) + ": " + reason; }

// Reads one non-blank, non-comment line; the reason when it is bad.
sys::Result<ManifestEntry> ParseLine(std::string_view text) {
  ManifestEntry entry;
  const std::string_view kind = TakeWord(text);
  if (kind == "bitmap") {
    entry.kind = ResourceKind::Bitmap;
  } else if (kind == "wave") {
    entry.kind = ResourceKind::Wave;
  } else {
    return sys::Failure("unknown kind '" + std::string(kind) + "' (bitmap or wave)");
  }

  const std::string_view key = TakeWord(text);
  if (key.empty()) return sys::Failure("a " + std::string(kind) + " needs a number or a name");
  if (key.front() >= '0' && key.front() <= '9') {
    // from_chars stops at the first non-digit without an error, reading 12 from "12ab"; only the
    // check of end refuses such a key.
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), entry.id);
    if (error != std::errc{} || end != key.data() + key.size() || entry.id < MIN_RESOURCE_ID ||
        entry.id > MAX_RESOURCE_ID)
      return sys::Failure("'" + std::string(key) + "' is not a resource number (1 to 65535)");
    if (entry.kind == ResourceKind::Wave) return sys::Failure("sounds are found by name, not by number");
  } else if (IsName(key)) {
    entry.name = key;
  } else {
    return sys::Failure("'" + std::string(key) +
                        "' is not a resource name (a letter or '_', then letters, digits, '_')");
  }

  // The path is the whole rest of the line, so it may contain spaces or a '#'.
  entry.path = Trim(text);
  if (entry.path.empty()) return sys::Failure("'" + std::string(key) + "' needs a file name");
  return entry;
}

}  // namespace

sys::Result<std::vector<ManifestEntry>> ParseManifest(std::string_view text) {
  std::vector<ManifestEntry> entries;
  std::map<std::string, int> firstLineOfKey;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so reported numbers match the text.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;

    sys::Result<ManifestEntry> parsed = ParseLine(line);
    if (!parsed) return sys::Failure(AtLine(lineNumber, parsed.Reason()));
    ManifestEntry entry = std::move(*parsed);
    entry.line = lineNumber;
    // try_emplace leaves an existing key's value alone, so a duplicate finds the earlier line in
    // first->second.
    const auto [first, isNew] = firstLineOfKey.try_emplace(DuplicateKey(entry), lineNumber);
    if (!isNew) {
      const std::string listed = entry.name.empty() ? std::to_string(entry.id) : entry.name;
      return sys::Failure(AtLine(lineNumber, "resource '" + listed + "' is already listed on line " +
                                                 std::to_string(first->second)));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace resgen
