// A real pseudo-terminal for tests that play the receiver board: the analyzer opens the device
// side as its serial port, the test reads and writes the controlling side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kq3test {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool IsOpen() const { return master_ >= 0; }
  // The device the analyzer opens (/dev/pts/N).
  const std::string& DevicePath() const { return devicePath_; }

  void Write(const std::vector<std::uint8_t>& bytes);
  // Reads whatever arrives until count bytes are there or timeoutMs passed since the last byte.
  std::vector<std::uint8_t> Read(std::size_t count, int timeoutMs);

 private:
  int master_ = -1;
  int keepOpen_ = -1;  // holds the device side open so the master never sees a hang-up
  std::string devicePath_;
};

}  // namespace kq3test
