// The authorization list files "\auth.lst" and "\unauth.lst": the number of entries on the first
// line, then one entry per line, every line ending with a line feed.
//
//   2
//   02A0B1C2D3E4
//   02F1E2D3C4B5
//
// Reading takes whatever a file holds without harm: a count that is negative or no number reads
// as 0, one above 999 as 999; a file that ends early gives the entries it has; an entry is cut to
// 12 characters and its line end (a carriage return too) dropped. Writing goes to a file beside
// the list file that replaces it only once it is complete, so a failed save never leaves a
// half-written list where a good one stood.
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace screens {

inline constexpr char AUTH_LIST_FILE[] = "\\auth.lst";
inline constexpr char UNAUTH_LIST_FILE[] = "\\unauth.lst";

using ListEntries = std::vector<std::string>;

// The entries a list file's text gives, at most 999, each at most 12 characters.
ListEntries ParseListFile(std::istream& in);

// The entries of the file; nothing when it cannot be opened.
std::optional<ListEntries> ReadListFile(const std::filesystem::path& file);

// Writes the entries (each as it is) to the file; false, leaving whatever the file held before,
// when it cannot be written whole.
bool WriteListFile(const std::filesystem::path& file, const ListEntries& entries);

}  // namespace screens
