#include "radio/tuning/nl80211_tuner.h"

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>

namespace radio {

nl_msg* BuildSetChannelMessage(int familyId, int ifindex, unsigned frequencyMhz) {
  nl_msg* message = nlmsg_alloc();
  if (!message) return nullptr;
  if (!genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, familyId, 0, 0, NL80211_CMD_SET_WIPHY, 0) ||
      nla_put_u32(message, NL80211_ATTR_IFINDEX, static_cast<std::uint32_t>(ifindex)) < 0 ||
      nla_put_u32(message, NL80211_ATTR_WIPHY_FREQ, frequencyMhz) < 0 ||
      nla_put_u32(message, NL80211_ATTR_WIPHY_CHANNEL_TYPE, NL80211_CHAN_NO_HT) < 0) {
    nlmsg_free(message);
    return nullptr;
  }
  return message;
}

Nl80211Tuner::Nl80211Tuner(std::string interface) : interface_(std::move(interface)) {}

Nl80211Tuner::~Nl80211Tuner() {
  if (socket_) nl_socket_free(socket_);
}

std::string Nl80211Tuner::Connect() {
  if (socket_) return {};
  socket_ = nl_socket_alloc();
  if (!socket_) return "no memory for a netlink socket";
  if (const int e = genl_connect(socket_); e < 0) return std::string("cannot reach generic netlink: ") + nl_geterror(e);
  familyId_ = genl_ctrl_resolve(socket_, "nl80211");
  if (familyId_ < 0) return "the kernel has no nl80211 (no wireless driver loaded)";
  return {};
}

std::string Nl80211Tuner::SetChannel(int channel) {
  const std::string what = "cannot set " + interface_ + " to channel " + std::to_string(channel) + ": ";
  if (const std::string error = Connect(); !error.empty()) return what + error;
  const unsigned ifindex = if_nametoindex(interface_.c_str());
  if (ifindex == 0) return what + "the interface is gone";
  nl_msg* message = BuildSetChannelMessage(familyId_, static_cast<int>(ifindex), ChannelFrequencyMhz(channel));
  if (!message) return what + "no memory for the request";
  int e = nl_send_auto(socket_, message);
  nlmsg_free(message);
  if (e >= 0) e = nl_wait_for_ack(socket_);
  if (e < 0) return what + nl_geterror(e);
  return {};
}

}  // namespace radio
