// The board's end of the serial line: a pseudo-terminal whose other end the analyzer opens as
// its serial port.
//
// The board keeps the far end open too, so the line stays up while the analyzer closes and
// reopens its port, and sets it raw: bytes 11 and 13 are the frame markers here, not XON and
// XOFF, and nothing may be echoed or translated.
#pragma once

#include <string>

#include "platform/sys/result.h"

namespace boardkit {

class PseudoTerminal {
 public:
  // Fails when no pseudo-terminal can be had.
  static sys::Result<PseudoTerminal> Open();

  PseudoTerminal(PseudoTerminal&& other) noexcept;
  PseudoTerminal& operator=(PseudoTerminal&&) = delete;
  PseudoTerminal(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  int MasterFd() const { return master_; }
  const std::string& DevicePath() const { return devicePath_; }

 private:
  PseudoTerminal(int master, int device, std::string path) : master_(master), device_(device), devicePath_(std::move(path)) {}

  int master_ = -1;
  int device_ = -1;
  std::string devicePath_;
};

// A symbolic link at `linkPath` to `target`. An existing symbolic link there is replaced (a
// board left behind by a crash leaves one); anything else there is kept and reported.
sys::Status CreateDeviceLink(const std::string& linkPath, const std::string& target);

// Removes the link if it still points at `target`, so a newer board's link is left alone.
void RemoveDeviceLink(const std::string& linkPath, const std::string& target);

}  // namespace boardkit
