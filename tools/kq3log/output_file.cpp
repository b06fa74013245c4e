/*
 * Writes an export to a temporary file next to its destination and renames it there on Commit, so
 * the destination name never shows a half-written file. Standard output takes the same calls but
 * has no temporary file and is not closed. After Open, either Commit settles the result or the
 * destructor discards it; a null stream_ tells the destructor that nothing is left to do.
 */
#include "kq3log/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kq3log/command_line.h"

namespace kq3log {

namespace {
// Exports are written in large pieces.
constexpr size_t OUTPUT_BUFFER = 1 << 20;
}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

bool IsStandardOutput(const std::string& path) { return path == STANDARD_OUTPUT; }

// A path on which stat fails passes, as when nothing is there to replace; a directory, a device or
// a pipe is refused.
sys::Status MayReplace(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    return sys::Failure(path + ": not a regular file, will not replace it");
  }
  return {};
}

bool OutputFile::ToStandardOutput() const { return IsStandardOutput(path_); }

OutputFile::~OutputFile() {
  if (stream_ == nullptr || ToStandardOutput()) return;
  std::fclose(stream_);
  ::unlink(temporary_.c_str());
}

sys::Status OutputFile::Open() {
  if (ToStandardOutput()) {
    stream_ = stdout;
    std::setvbuf(stream_, nullptr, _IOFBF, OUTPUT_BUFFER);
    return {};
  }
  if (sys::Status replaceable = MayReplace(path_); !replaceable) return replaceable;
  // The same directory keeps the later rename within one file system, which it needs; mkstemp
  // writes the chosen name over the X's in place.
  std::string pattern = path_ + ".partial-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return sys::Failure(path_ + ": " + std::strerror(errno));
  temporary_ = pattern;
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // Saved because close and unlink may change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    return sys::Failure(path_ + ": " + std::strerror(error));
  }
  std::setvbuf(stream_, nullptr, _IOFBF, OUTPUT_BUFFER);
  // mkstemp makes the file private to its owner; an export is an ordinary document.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return {};
}

sys::Status OutputFile::Commit() {
  if (stream_ == nullptr) return sys::Failure(path_ + ": not open");
  if (ToStandardOutput()) {
    const bool failed = std::fflush(stream_) != 0 || std::ferror(stream_) != 0;
    stream_ = nullptr;
    if (failed) return sys::Failure(std::string("standard output: write failed: ") + std::strerror(errno));
    return {};
  }
  // Read before fclose, which ends the stream; fclose writes the last buffered bytes, so a full
  // disk may show only there.
  const bool failed = std::ferror(stream_) != 0;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (failed || closed != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    return sys::Failure(path_ + ": write failed: " + std::strerror(error));
  }
  // Checked again: something may have taken the path while the export was written.
  if (sys::Status replaceable = MayReplace(path_); !replaceable) {
    ::unlink(temporary_.c_str());
    return replaceable;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    return sys::Failure(path_ + ": " + std::strerror(error));
  }
  return {};
}

}  // namespace kq3log
