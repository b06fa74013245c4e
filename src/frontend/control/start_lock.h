// A lock file beside a path that programs about to take the path hold in turn, so that looking at
// what is at the path and taking it are one step for each of them: two analyzers started at the
// same moment on a stale control socket would otherwise both find it dead, and the second would
// remove the first one's new socket before the first listened on it.
//
// The file (the path with ".lock" after it) exists only while it is held: the holder removes it
// as it lets go. A program that locked the file just as it was removed finds the path empty or
// holding a newer file, and locks that one instead, so only one holder at a time is ever sure.
// A program that dies holding the lock lets go of it with its death; the file it leaves is taken
// over by the next one.
#pragma once

#include <string>

namespace control {

class StartLock {
 public:
  StartLock() = default;
  ~StartLock() { Release(); }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

  // Waits until the lock beside `path` is ours, at most timeoutMs; a one-line reason when it
  // cannot be had (the lock's name is taken by something that is no regular file, the folder
  // cannot be written, or another program holds it all that time).
  std::string Take(const std::string& path, int timeoutMs);

  // Removes the lock file and lets go of it; nothing when it is not held.
  void Release();

 private:
  int fd_ = -1;
  std::string lockPath_;
};

}  // namespace control
