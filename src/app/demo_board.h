// `kq3 --demo` and `kq3 --radio`: a board program (the virtual board, or the board made of a real
// radio) as a child process on a pseudo-terminal of its own.
//
// The board runs in a process group of its own with nothing of this program's but its standard
// streams, and is ended with its group. A thread of its own copies what the board says to our
// standard error and reaps the board the moment it ends, so a board that dies leaves no zombie;
// the thread stops with the board, not with the end of its output, which a program the board
// started and left behind may hold open for ever.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace app {

struct Options;

// Which board program to start, with which arguments, and the option that asked for it.
struct BoardCommand {
  std::string option;             // "--demo" or "--radio", for messages
  std::string program;            // its name beside this program: "kq3-boardsim" or "kq3-radio"
  std::vector<std::string> args;  // without the program's name
};

// The board program the options ask for: --demo's virtual board with its scenario, or --radio's.
BoardCommand BoardCommandFor(const Options& options);

class DemoBoard {
 public:
  DemoBoard() = default;
  ~DemoBoard();
  DemoBoard(const DemoBoard&) = delete;
  DemoBoard& operator=(const DemoBoard&) = delete;

  // Starts the program from the folder of this program and waits for it to name its device, as
  // long as it runs: a board that ends (a radio that fails) ends the wait at once. Returns an
  // empty string on success, else one line: the program's own reason when it said one before it
  // ended. `stopRequested`, asked while waiting, ends the wait and the board: then the string is
  // empty and StoppedWhileStarting() true.
  std::string Start(const BoardCommand& command, const std::function<bool()>& stopRequested = {});
  bool StoppedWhileStarting() const { return stoppedWhileStarting_; }

  // The board's line: for a radio a link in a folder of its own, which follows the radio's line
  // when the radio goes and comes back; else the device the board named.
  const std::string& DevicePath() const { return devicePath_; }

  // Ends the board and whatever is left in its process group: SIGTERM, SIGKILL after two seconds.
  // (The board also ends by itself when this process dies.)
  void Stop();

 private:
  // Copies the board's output until it has ended and has been reaped; ends it first when Stop
  // asks.
  void Forward();
  // Ends the board's group, waits for the board and reaps it.
  void EndGroup();
  // Reaps the board once it has ended, after what it left in its group.
  void Reap();
  // A new owner-only folder for the radio's link; the link's path, or empty when none can be made.
  std::string MakeLinkFolder();

  pid_t pid_ = -1;
  int pidfd_ = -1;           // readable once the board has ended
  int stopFd_ = -1;          // an eventfd: Stop asks the forwarder to end the board
  std::string devicePath_;
  int output_ = -1;          // the board's standard output, after its first line
  int errors_ = -1;          // the board's standard error
  std::thread forwarder_;    // copies what the board says later to our standard error
  bool stoppedWhileStarting_ = false;
  std::string linkFolder_;   // the radio's link's folder, removed at Stop
};

}  // namespace app
