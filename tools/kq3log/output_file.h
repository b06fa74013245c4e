// An output file that appears whole or not at all: written beside its final name and renamed
// there on Commit, so a command that fails halfway leaves no half-written export behind and never
// clobbers an older good one. Only a regular file (or nothing) may be at the path: renaming over a
// device, a FIFO, a socket or a folder would take it away from whoever uses it.
//
// The path "-" is standard output, for a reader at the other end of a pipe: written as it comes,
// and on Commit only flushed.
#pragma once

#include <cstdio>
#include <string>

#include "platform/sys/result.h"

namespace kq3log {

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes the unfinished file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the temporary file (refusing a path that holds anything but a regular file).
  sys::Status Open();
  std::FILE* Stream() { return stream_; }
  // Flushes, closes and renames.
  sys::Status Commit();

 private:
  bool ToStandardOutput() const;

  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

// Whether the path names standard output ("-").
bool IsStandardOutput(const std::string& path);

// Refuses a path where something other than a regular file stands; nothing there is fine.
sys::Status MayReplace(const std::string& path);

}  // namespace kq3log
