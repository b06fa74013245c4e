// A FIFO planted where a program expects a file. Opening a FIFO to read waits until someone opens
// it to write, so a reader that does not guard against one would hang its test; CallReturns runs
// the call on a thread of its own and, should it not come back by a generous deadline, opens the
// FIFO's writing end once so that the call ends and the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace kq3test {

class PlantedFifo {
 public:
  explicit PlantedFifo(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::create_directories(path_.parent_path());
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
  }
  bool Made() const { return made_; }

  // Whether call() came back by itself, without the FIFO ever being opened to write.
  bool CallReturns(const std::function<void()>& call) const {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    constexpr auto kDeadline = std::chrono::seconds(10);
    const bool returned = done.wait_for(kDeadline) == std::future_status::ready;
    // A writer that comes and goes lets a blocked open return, and its read meet the end; the call
    // may not have reached its open yet, so the writer comes again until the call is done.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
      const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
    worker.join();
    return returned;
  }

 private:
  std::filesystem::path path_;
  bool made_ = false;
};

}  // namespace kq3test
