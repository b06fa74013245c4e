// The identity of a log: the SHA-256 of all of its bytes, so the same walk imported twice, under
// any name, is recognised.
#pragma once

#include <string>

#include "platform/sys/result.h"

namespace kq3db {

// 64 lower-case hexadecimal digits, or why the file cannot be read. Reads in pieces: any size of
// file takes the same memory.
sys::Result<std::string> FileSha256(const std::string& path);

}  // namespace kq3db
