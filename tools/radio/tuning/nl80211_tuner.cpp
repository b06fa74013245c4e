#include "radio/tuning/nl80211_tuner.h"

#include <linux/nl80211.h>
#include <net/if.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>

#include "air/channel_plan.h"

namespace radio {

nl_msg* BuildSetChannelMessage(int familyId, int ifindex, unsigned frequencyMhz) {
  nl_msg* message = nlmsg_alloc();
  if (!message) return nullptr;
  // Evaluation stops at the first step that fails, and the half-built message is then freed here,
  // so the caller receives a complete message or null.
  if (!genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, familyId, 0, 0, NL80211_CMD_SET_WIPHY, 0) ||
      nla_put_u32(message, NL80211_ATTR_IFINDEX, static_cast<std::uint32_t>(ifindex)) < 0 ||
      nla_put_u32(message, NL80211_ATTR_WIPHY_FREQ, frequencyMhz) < 0 ||
      nla_put_u32(message, NL80211_ATTR_WIPHY_CHANNEL_TYPE, NL80211_CHAN_NO_HT) < 0) {
    nlmsg_free(message);
    return nullptr;
  }
  return message;
}

void AddEnabledChannels(nlattr* bands, ChannelSet& channels) {
  nlattr* band = nullptr;
  int bandsLeft = 0;
  nla_for_each_nested(band, bands, bandsLeft) {
    nlattr* bandAttributes[NL80211_BAND_ATTR_MAX + 1] = {};
    if (nla_parse_nested(bandAttributes, NL80211_BAND_ATTR_MAX, band, nullptr) < 0) continue;
    if (!bandAttributes[NL80211_BAND_ATTR_FREQS]) continue;
    nlattr* frequency = nullptr;
    int frequenciesLeft = 0;
    nla_for_each_nested(frequency, bandAttributes[NL80211_BAND_ATTR_FREQS], frequenciesLeft) {
      nlattr* f[NL80211_FREQUENCY_ATTR_MAX + 1] = {};
      if (nla_parse_nested(f, NL80211_FREQUENCY_ATTR_MAX, frequency, nullptr) < 0) continue;
      if (!f[NL80211_FREQUENCY_ATTR_FREQ] || f[NL80211_FREQUENCY_ATTR_DISABLED]) continue;
      const std::optional<air::Channel> channel = air::ChannelAt(static_cast<int>(nla_get_u32(f[NL80211_FREQUENCY_ATTR_FREQ])));
      if (channel && channel->band == air::Band::GHz2_4) channels.set(static_cast<std::size_t>(channel->number));
    }
  }
}

Nl80211Tuner::Nl80211Tuner(std::string interface) : interface_(std::move(interface)) {}

bool Nl80211Tuner::Present() const { return if_nametoindex(interface_.c_str()) != 0; }

sys::Result<ChannelSet> Nl80211Tuner::AllowedChannels() {
  if (const sys::Status connected = socket_.Connect(); !connected) return sys::Failure(connected.Reason());
  const unsigned ifindex = if_nametoindex(interface_.c_str());
  if (ifindex == 0) return sys::Failure("the interface is gone");
  nl_msg* request = socket_.NewRequest(NL80211_CMD_GET_WIPHY, NLM_F_DUMP);
  if (request && (nla_put_u32(request, NL80211_ATTR_IFINDEX, ifindex) < 0 ||
                  nla_put_flag(request, NL80211_ATTR_SPLIT_WIPHY_DUMP) < 0)) {
    nlmsg_free(request);
    request = nullptr;
  }
  // A split dump describes the wiphy in pieces, its bands among them.
  ChannelSet channels;
  const sys::Status read = socket_.Exchange(request, [&channels](nl_msg* answer) {
    nlattr* attributes[NL80211_ATTR_MAX + 1] = {};
    if (genlmsg_parse(nlmsg_hdr(answer), 0, attributes, NL80211_ATTR_MAX, nullptr) < 0) return;
    if (attributes[NL80211_ATTR_WIPHY_BANDS]) AddEnabledChannels(attributes[NL80211_ATTR_WIPHY_BANDS], channels);
  });
  if (!read) return sys::Failure(interface_ + " is no wireless interface (" + read.Reason() + ")");
  if (channels.none()) return sys::Failure(interface_ + " offers no 2.4 GHz channel");
  return channels;
}

sys::Status Nl80211Tuner::SetChannel(int channel) {
  const std::string what = "cannot set " + interface_ + " to channel " + std::to_string(channel) + ": ";
  if (const sys::Status connected = socket_.Connect(); !connected) return sys::Failure(what + connected.Reason());
  const unsigned ifindex = if_nametoindex(interface_.c_str());
  if (ifindex == 0) return sys::Failure(what + "the interface is gone");
  const sys::Status set = socket_.Exchange(
      BuildSetChannelMessage(socket_.FamilyId(), static_cast<int>(ifindex), static_cast<unsigned>(air::ChannelCentreMhz(channel))));
  if (!set) return sys::Failure(what + set.Reason());
  return {};
}

}  // namespace radio
