// `kq3 --demo`: the virtual board as a child process on a pseudo-terminal of its own.
#pragma once

#include <string>
#include <sys/types.h>
#include <thread>

namespace app {

class DemoBoard {
 public:
  DemoBoard() = default;
  ~DemoBoard();
  DemoBoard(const DemoBoard&) = delete;
  DemoBoard& operator=(const DemoBoard&) = delete;

  // Starts kq3-boardsim from the folder of this program (with the scenario file, or its built-in
  // scene when it is empty) and waits for it to name its device. Returns an empty string on
  // success, else a one-line reason.
  std::string Start(const std::string& scenario);

  const std::string& DevicePath() const { return devicePath_; }

  // Ends the board (it also ends by itself when this process dies).
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string devicePath_;
  int output_ = -1;          // the board's standard output, after its first line
  std::thread forwarder_;    // copies what the board says later to our standard error
};

}  // namespace app
