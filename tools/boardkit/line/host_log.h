// The record of everything the host sent: one JSON object per line, written as it arrives.
//
//   {"time":1.204,"type":3,"data":"06"}                       a host message (data in hex)
//   {"time":12.5,"type":"keepalive","data":"0000"}            the unframed keep-alive
//   {"time":13.0,"type":77,"data":"","known":false}           a message type the board ignores
//   {"time":14.1,"type":"garbage","data":"4142"}              bytes outside any frame
#pragma once

#include <cstdio>
#include <string>

#include "boardkit/wire/host_message_decoder.h"
#include "platform/sys/result.h"

namespace boardkit {

class HostLog {
 public:
  // Empty path: nothing is logged. Fails when the file cannot be made.
  sys::Status Open(const std::string& path);
  ~HostLog();

  void Message(double timeSeconds, const HostMessage& message);
  void KeepAlive(double timeSeconds);
  void Garbage(double timeSeconds, const Bytes& bytes);

 private:
  void Write(const std::string& line);

  std::FILE* file_ = nullptr;
};

// True for the host message types the board acts on.
bool IsKnownHostMessage(std::uint8_t type);

}  // namespace boardkit
