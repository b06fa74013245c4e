// The authorization list files "\auth.lst" and "\unauth.lst": the number of entries on the first
// line, then one entry per line, every line ending with a line feed.
//
//   2
//   02A0B1C2D3E4
//   02F1E2D3C4B5
//
// Reading takes whatever a file holds without harm: a count that is negative or no number reads
// as 0, one above 999 as 999; a file that ends early gives the entries it has; an entry is cut to
// 12 characters and its line end (a carriage return too) dropped. Only a regular file is read, and
// only as much of it as a full list can fill: the count line and 999 entries, each line up to 256
// bytes with its line end. Beyond that the file reads as if it ended there, so a huge file costs no
// more than a full list, and a FIFO or device put in the list's place reads as no file at all.
//
// Writing goes to a file beside the list file ("auth.lst.new") that replaces it only once it is
// complete, so a failed save never leaves a half-written list where a good one stood.
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "model/mac_list.h"

namespace model {

inline constexpr char AUTH_LIST_FILE[] = "\\auth.lst";
inline constexpr char UNAUTH_LIST_FILE[] = "\\unauth.lst";

// Bytes read of a list file at most: a count line and 999 entries of at most 256 bytes a line.
inline constexpr std::size_t LIST_FILE_LINE_BYTES = 256;
inline constexpr std::size_t LIST_FILE_READ_LIMIT = (1 + MAC_LIST_LIMIT) * LIST_FILE_LINE_BYTES;
inline constexpr char LIST_FILE_TEMPORARY_SUFFIX[] = ".new";

using ListEntries = std::vector<std::string>;

// The entries a list file's text gives, at most 999, each at most 12 characters.
ListEntries ParseListFile(std::istream& in);

// The entries of the file; nothing when there is no regular file to read.
std::optional<ListEntries> ReadListFile(const std::filesystem::path& file);

// Writes the entries (each as it is) to the file; false, leaving whatever the file held before,
// when it cannot be written whole.
bool WriteListFile(const std::filesystem::path& file, const ListEntries& entries);

}  // namespace model
