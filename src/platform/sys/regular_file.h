// Reading and replacing the small files of the device's root folder, which anyone who can write
// the folder (or swap the card) may have replaced by something else: a link into the user's own
// files, a FIFO, a device, or a huge sparse file.
//
// Reading takes regular files only, and a bounded part of them: a FIFO or device is refused
// without waiting for a writer (opening a FIFO would hold the thread until one came), and no
// caller reads more than it can use, so an endless or huge file costs no more than a small one.
// A link to a regular file is followed: only the reading is at stake, not what gets written.
//
// Replacing writes the whole new content into a temporary beside the file and renames it into
// place, so the file holds either what it held or all of the new content. The temporary is made
// new, never opened through a link or over something already there: a link planted at its name
// would otherwise have the content written wherever it points. Something left at the temporary's
// name (a killed run's temporary, or a planted link or FIFO) is removed first, never followed; the
// rename itself replaces a link at the final name rather than writing through it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// At most the first `limit` bytes of the regular file at path; nothing when there is no regular
// file there (missing, a folder, a FIFO, a device, a socket) or it cannot be read. Never waits.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// Replaces the file at path with exactly `content`, by way of the temporary path + `temporarySuffix`.
// False, leaving the file as it was and no temporary behind, when that cannot be done: the
// temporary's name is held by a folder, the final name is a folder, or a write fails.
bool ReplaceRegularFile(const std::filesystem::path& path, std::string_view content, std::string_view temporarySuffix);

}  // namespace sys
