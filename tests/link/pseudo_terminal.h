// A real pseudo-terminal for the link's tests: the link opens the slave side as its board port,
// and the test plays the board on the master side.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

class PseudoTerminal {
 public:
  PseudoTerminal();  // fails the test (ADD_FAILURE) when the system has no pseudo-terminal to give
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& SlavePath() const { return slavePath_; }

  // What the board sends.
  void Write(const Bytes& bytes);

  // What the host sent: waits until `count` bytes have arrived, or until `limit` has passed
  // without them (a failure guard, not a measurement), and returns what arrived.
  Bytes Read(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Whatever has arrived by now, without waiting.
  Bytes ReadAvailable();

  // The board's side goes away, as when the cable is pulled: every later write to the port fails.
  void HangUp();

 private:
  int master_ = -1;
  std::string slavePath_;
};

}  // namespace linktest
