// How many bytes the calling thread has read through read() and its kin so far, as the kernel
// counts them ("rchar" of /proc/thread-self/io): a reader's bound is shown by what it read, not
// by how long it took.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace kq3test {

inline std::uint64_t BytesReadByThisThread() {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/thread-self/io";
  return 0;
}

// The bytes a call read, and the few hundred that reading the counter itself costs.
template <class Call>
std::uint64_t BytesReadBy(Call&& call) {
  const std::uint64_t before = BytesReadByThisThread();
  call();
  return BytesReadByThisThread() - before;
}

}  // namespace kq3test
