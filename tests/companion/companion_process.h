// Runs the real kq3-companion program for a test: its standard output and error read line by
// line, the port it listens on, and a clean stop by SIGTERM.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace companiontest {

// Only ever waited out when a test is about to fail.
inline constexpr int LINE_TIMEOUT_MS = 10000;

// The lines of one pipe from a child, as they come.
class LineReader {
 public:
  explicit LineReader(int fd = -1) : fd_(fd) {}
  ~LineReader();
  LineReader(LineReader&& other) noexcept;
  LineReader& operator=(LineReader&& other) noexcept;

  // The next line without its newline; nothing when the pipe ends or time runs out first.
  std::optional<std::string> Next(int timeoutMs = LINE_TIMEOUT_MS);
  // Every line left, up to the end of the pipe (the child must be ending).
  std::vector<std::string> Rest(int timeoutMs = LINE_TIMEOUT_MS);

 private:
  int fd_ = -1;
  std::string pending_;
};

class CompanionProcess {
 public:
  // Starts kq3-companion with the arguments; with a --listen among them the port is read from its
  // first line on stderr. Failures are reported with GoogleTest's ADD_FAILURE.
  explicit CompanionProcess(std::vector<std::string> args);
  // Stops it if it still runs.
  ~CompanionProcess();
  CompanionProcess(const CompanionProcess&) = delete;
  CompanionProcess& operator=(const CompanionProcess&) = delete;

  bool Started() const { return port_ != 0; }
  std::uint16_t Port() const { return port_; }
  // The first line on stderr: where it says it listens.
  const std::string& ListeningLine() const { return listeningLine_; }

  LineReader& Out() { return out_; }
  LineReader& Err() { return err_; }

  // SIGTERM, then waits; the exit code (-1 when it had to be killed).
  int Stop(int timeoutMs = LINE_TIMEOUT_MS);

 private:
  pid_t pid_ = -1;
  LineReader out_;
  LineReader err_;
  std::string listeningLine_;
  std::uint16_t port_ = 0;
};

// Connects to a loopback port; -1 when it cannot.
int ConnectTo(std::uint16_t port);
// Sends the bytes in pieces of at most `piece` bytes, so the reader meets records cut anywhere.
bool SendInPieces(int fd, const std::vector<std::uint8_t>& bytes, std::size_t piece = 7);

}  // namespace companiontest
