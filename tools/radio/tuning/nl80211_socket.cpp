#include "radio/tuning/nl80211_socket.h"

#include <linux/netlink.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace radio {
namespace {

// What one request came back with: done once the kernel acknowledged it or ended its dump;
// `error` is the kernel's negative errno, `message` its extended acknowledgement's text.
struct Reply {
  bool done = false;
  int error = 0;
  std::string message;
  const std::function<void(nl_msg*)>* onAnswer = nullptr;
};

// The text of an error's extended acknowledgement (NLMSGERR_ATTR_MSG), which follows the error
// and, unless the kernel capped it, a copy of the request that failed.
std::string ExtendedAckText(const nlmsgerr* error) {
  const auto* header = reinterpret_cast<const nlmsghdr*>(reinterpret_cast<const char*>(error) - NLMSG_HDRLEN);
  if (!(header->nlmsg_flags & NLM_F_ACK_TLVS)) return {};
  std::size_t offset = sizeof(nlmsgerr);
  if (!(header->nlmsg_flags & NLM_F_CAPPED)) offset += error->msg.nlmsg_len - NLMSG_HDRLEN;
  const std::size_t payload = header->nlmsg_len - NLMSG_HDRLEN;
  if (offset >= payload) return {};
  nlattr* attributes[NLMSGERR_ATTR_MAX + 1] = {};
  auto* first = reinterpret_cast<nlattr*>(const_cast<char*>(reinterpret_cast<const char*>(error)) + offset);
  if (nla_parse(attributes, NLMSGERR_ATTR_MAX, first, static_cast<int>(payload - offset), nullptr) < 0) return {};
  const nlattr* text = attributes[NLMSGERR_ATTR_MSG];
  if (!text || nla_len(text) <= 0) return {};
  const auto* chars = static_cast<const char*>(nla_data(text));
  return std::string(chars, strnlen(chars, static_cast<std::size_t>(nla_len(text))));
}

int OnError(sockaddr_nl*, nlmsgerr* error, void* arg) {
  auto* reply = static_cast<Reply*>(arg);
  reply->error = error->error;
  reply->message = ExtendedAckText(error);
  reply->done = true;
  return NL_STOP;
}

int OnDone(nl_msg*, void* arg) {
  static_cast<Reply*>(arg)->done = true;
  return NL_STOP;
}

int OnAnswer(nl_msg* message, void* arg) {
  const auto* reply = static_cast<Reply*>(arg);
  if (reply->onAnswer && *reply->onAnswer) (*reply->onAnswer)(message);
  return NL_SKIP;
}

}  // namespace

Nl80211Socket::~Nl80211Socket() {
  if (socket_) nl_socket_free(socket_);
}

sys::Status Nl80211Socket::Connect() {
  if (socket_ && familyId_ >= 0) return {};
  if (!socket_) socket_ = nl_socket_alloc();
  if (!socket_) return sys::Failure("no memory for a netlink socket");
  if (const int e = genl_connect(socket_); e < 0) {
    nl_socket_free(socket_);
    socket_ = nullptr;
    return sys::Failure(std::string("cannot reach generic netlink: ") + nl_geterror(e));
  }
  // Only a socket that asks for them gets the kernel's reasons.
  const int on = 1;
  setsockopt(nl_socket_get_fd(socket_), SOL_NETLINK, NETLINK_EXT_ACK, &on, sizeof on);
  familyId_ = genl_ctrl_resolve(socket_, "nl80211");
  if (familyId_ < 0) return sys::Failure("the kernel has no nl80211 (no wireless driver loaded)");
  return {};
}

nl_msg* Nl80211Socket::NewRequest(int command, int flags) const {
  nl_msg* message = nlmsg_alloc();
  if (!message) return nullptr;
  if (!genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, familyId_, 0, flags, static_cast<std::uint8_t>(command), 0)) {
    nlmsg_free(message);
    return nullptr;
  }
  return message;
}

sys::Status Nl80211Socket::Exchange(nl_msg* request, const std::function<void(nl_msg*)>& onAnswer) {
  if (!request) return sys::Failure("no memory for the request");
  if (!socket_) {
    nlmsg_free(request);
    return sys::Failure("not connected to nl80211");
  }
  Reply reply;
  reply.onAnswer = &onAnswer;
  nl_cb* callbacks = nl_cb_alloc(NL_CB_DEFAULT);
  if (!callbacks) {
    nlmsg_free(request);
    return sys::Failure("no memory for the request");
  }
  nl_cb_err(callbacks, NL_CB_CUSTOM, OnError, &reply);
  nl_cb_set(callbacks, NL_CB_ACK, NL_CB_CUSTOM, OnDone, &reply);
  nl_cb_set(callbacks, NL_CB_FINISH, NL_CB_CUSTOM, OnDone, &reply);
  nl_cb_set(callbacks, NL_CB_VALID, NL_CB_CUSTOM, OnAnswer, &reply);
  std::string failure;
  if (const int sent = nl_send_auto(socket_, request); sent < 0) failure = nl_geterror(sent);
  nlmsg_free(request);
  while (failure.empty() && !reply.done) {
    if (const int e = nl_recvmsgs(socket_, callbacks); e < 0 && !reply.done) failure = nl_geterror(e);
  }
  nl_cb_put(callbacks);
  if (!failure.empty()) return sys::Failure(failure);
  if (reply.error != 0) return sys::Failure(!reply.message.empty() ? reply.message : std::strerror(-reply.error));
  return {};
}

}  // namespace radio
