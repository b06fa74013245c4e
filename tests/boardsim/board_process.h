// kq3-boardsim as a child process on a real pseudo-terminal, the way the analyzer meets it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyzer_decoding.h"

namespace boardsim_test {

using Bytes = std::vector<std::uint8_t>;

// The analyzer starts the board from a thread that blocks the stop signals, and a child inherits
// that mask; the board must be stoppable all the same.
inline void BlockStopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

inline double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

inline std::string TempFolder(const char* name) {
  const std::string dir = ::testing::TempDir() + "/boardsim_" + name + "_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline Bytes HostFrame(std::uint8_t type, Bytes data) {
  Bytes f = {0x11, 0x12, type};
  for (std::uint8_t b : data) {
    f.push_back(b);
    if (b == 0x11) f.push_back(0x14);
  }
  f.insert(f.end(), {0x11, 0x13});
  return f;
}

// The board as a child process, its stdout and stderr in pipes, its line opened like a port.
class BoardProcess {
 public:
  ~BoardProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (line_ >= 0) close(line_);
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  // Starts the program; returns the first line of its stdout (empty when none came).
  std::string Start(std::vector<std::string> args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return "";
    pid_ = fork();
    if (pid_ == 0) {
      BlockStopSignals();
      dup2(out[1], 1);
      dup2(err[1], 2);
      const int devnull = open("/dev/null", O_RDONLY);
      dup2(devnull, 0);
      std::vector<char*> argv;
      static std::string program = KQ3_BOARDSIM_PROGRAM;
      argv.push_back(program.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    return ReadLine(out_, 10.0);
  }

  bool OpenLine(const std::string& path) {
    line_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line_ < 0) return false;
    termios tio{};
    tcgetattr(line_, &tio);
    cfmakeraw(&tio);
    tcsetattr(line_, TCSANOW, &tio);
    return true;
  }

  void Send(const Bytes& bytes) { ASSERT_EQ(write(line_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // Reads the line for `seconds`, or until a frame of `type` has been decoded.
  std::vector<boardsim_test::DecodedFrame> ReadUntil(int type, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      pollfd fd{line_, POLLIN, 0};
      poll(&fd, 1, 20);
      std::uint8_t buffer[4096];
      const ssize_t n = read(line_, buffer, sizeof buffer);
      if (n > 0) received_.insert(received_.end(), buffer, buffer + n);
      if (type >= 0) {
        for (const auto& f : boardsim_test::DecodeWithAnalyzer(received_)) {
          if (f.type == type) return boardsim_test::DecodeWithAnalyzer(received_);
        }
      }
    }
    return boardsim_test::DecodeWithAnalyzer(received_);
  }
  void Forget() { received_.clear(); }

  // SIGTERM, then the exit code (or -1 when it did not end within a few seconds).
  int Stop(int signal = SIGTERM) {
    kill(pid_, signal);
    return Wait(5.0);
  }
  int Wait(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }
  std::string ErrorText() { return ReadAll(err_, 2.0); }

 private:
  static std::string ReadLine(int fd, double seconds) {
    std::string line;
    const double end = Now() + seconds;
    char c;
    while (Now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  static std::string ReadAll(int fd, double seconds) {
    std::string text;
    const double end = Now() + seconds;
    char buffer[512];
    while (Now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1, line_ = -1;
  Bytes received_;
};

inline const boardsim_test::DecodedFrame* Find(const std::vector<boardsim_test::DecodedFrame>& frames, int type) {
  for (const auto& f : frames) if (f.type == type) return &f;
  return nullptr;
}

}  // namespace boardsim_test
