// An output file that appears whole or not at all: written beside its final name and renamed
// there on Commit, so a command that fails halfway leaves no half-written export behind and never
// clobbers an older good one.
//
// The path "-" is standard output, for a reader at the other end of a pipe: written as it comes,
// and on Commit only flushed.
#pragma once

#include <cstdio>
#include <string>

namespace kq3log {

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes the unfinished file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the temporary file; empty on success, else a one-line reason.
  std::string Open();
  std::FILE* Stream() { return stream_; }
  // Flushes, closes and renames; empty on success, else a one-line reason.
  std::string Commit();

 private:
  bool ToStandardOutput() const;

  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

}  // namespace kq3log
