// Uses up the process's file descriptors for a while, so the link's next socket cannot be made:
// the one sure way to see the link's "the system has no socket to give" boxes.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace irlinktest {

class DescriptorExhaustion {
 public:
  // Lowers the soft limit to just above the descriptors in use and opens until none is left.
  DescriptorExhaustion() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return;
    close(probe);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(probe) + SPARE;
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
  }
  ~DescriptorExhaustion() { Release(); }
  DescriptorExhaustion(const DescriptorExhaustion&) = delete;
  DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

  bool Exhausted() const { return !held_.empty(); }

  void Release() {
    for (int fd : held_) close(fd);
    held_.clear();
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  static constexpr int SPARE = 8;
  rlimit saved_{};
  std::vector<int> held_;
};

}  // namespace irlinktest
