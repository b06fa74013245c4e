// A generic netlink socket to nl80211, the kernel's wireless configuration interface, and one
// request-and-answer exchange on it. The socket asks for the kernel's extended acknowledgements,
// so a refusal carries the kernel's own words ("Channel is disabled") rather than libnl's generic
// text for the error number.
#pragma once

#include <functional>

#include "platform/sys/result.h"

struct nl_msg;
struct nl_sock;

namespace radio {

class Nl80211Socket {
 public:
  Nl80211Socket() = default;
  ~Nl80211Socket();
  Nl80211Socket(const Nl80211Socket&) = delete;
  Nl80211Socket& operator=(const Nl80211Socket&) = delete;

  // Connects once; later calls succeed at once.
  sys::Status Connect();
  // nl80211's generic netlink family number, once connected.
  int FamilyId() const { return familyId_; }

  // A request of `command` with `flags` (NLM_F_DUMP), to be filled with attributes; null when no
  // memory.
  nl_msg* NewRequest(int command, int flags = 0) const;

  // Sends `request` (and frees it), hands every answer to `onAnswer`, and waits for the kernel's
  // acknowledgement or the end of its dump. A failure says the kernel's reason.
  sys::Status Exchange(nl_msg* request, const std::function<void(nl_msg*)>& onAnswer = {});

 private:
  nl_sock* socket_ = nullptr;
  int familyId_ = -1;
};

}  // namespace radio
