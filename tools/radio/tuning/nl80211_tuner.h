// Tunes a wireless interface through nl80211, the kernel's wireless configuration interface over
// generic netlink: the board's channel and scan modes set the radio's channel this way.
#pragma once

#include <string>

#include "air/channel_plan.h"
#include "radio/board/radio_board.h"

struct nl_msg;
struct nl_sock;

namespace radio {

// The centre frequency of a 2.4 GHz channel 1 to 14 in MHz, as netlink takes it.
constexpr unsigned ChannelFrequencyMhz(int channel) { return static_cast<unsigned>(air::ChannelCentreMhz(channel)); }

// The request that puts interface `ifindex` on `frequencyMhz` without HT, for the generic netlink
// family `familyId` (nl80211's, as the kernel numbers it): NL80211_CMD_SET_WIPHY with
// NL80211_ATTR_IFINDEX, NL80211_ATTR_WIPHY_FREQ and NL80211_ATTR_WIPHY_CHANNEL_TYPE. The caller
// frees it with nlmsg_free; null when no memory.
nl_msg* BuildSetChannelMessage(int familyId, int ifindex, unsigned frequencyMhz);

class Nl80211Tuner : public ChannelTuner {
 public:
  explicit Nl80211Tuner(std::string interface);
  ~Nl80211Tuner() override;
  Nl80211Tuner(const Nl80211Tuner&) = delete;
  Nl80211Tuner& operator=(const Nl80211Tuner&) = delete;

  // Empty on success, else one line: the interface, the channel and the kernel's reason.
  std::string SetChannel(int channel) override;

 private:
  std::string Connect();

  std::string interface_;
  nl_sock* socket_ = nullptr;
  int familyId_ = -1;
};

}  // namespace radio
