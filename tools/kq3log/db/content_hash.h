// The identity of a log: the SHA-256 of all of its bytes, so the same walk imported twice, under
// any name, is recognised.
#pragma once

#include <optional>
#include <string>

namespace kq3db {

// 64 lower-case hexadecimal digits; empty with a one-line reason in `error` when the file cannot
// be read. Reads in pieces: any size of file takes the same memory.
std::optional<std::string> FileSha256(const std::string& path, std::string& error);

// The same for bytes in memory.
std::string Sha256Hex(const void* data, size_t size);

}  // namespace kq3db
