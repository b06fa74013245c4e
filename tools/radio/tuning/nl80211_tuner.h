// Tunes a wireless interface through nl80211, the kernel's wireless configuration interface over
// generic netlink: the board's channel and scan modes set the radio's channel this way, among the
// channels the radio's wiphy offers and its regulatory domain leaves enabled.
#pragma once

#include <string>

#include "radio/board/radio_board.h"
#include "radio/tuning/nl80211_socket.h"

struct nl_msg;
struct nlattr;

namespace radio {

// The request that puts interface `ifindex` on `frequencyMhz` without HT, for the generic netlink
// family `familyId` (nl80211's, as the kernel numbers it): NL80211_CMD_SET_WIPHY with
// NL80211_ATTR_IFINDEX, NL80211_ATTR_WIPHY_FREQ and NL80211_ATTR_WIPHY_CHANNEL_TYPE. The caller
// frees it with nlmsg_free; null when no memory.
nl_msg* BuildSetChannelMessage(int familyId, int ifindex, unsigned frequencyMhz);

// Adds to `channels` the 2.4 GHz channels of one NL80211_ATTR_WIPHY_BANDS attribute (one piece of
// a wiphy's description) that are not disabled: each band's NL80211_BAND_ATTR_FREQS, each
// frequency's NL80211_FREQUENCY_ATTR_FREQ without NL80211_FREQUENCY_ATTR_DISABLED. Listening on a
// channel that forbids sending (no-IR) is allowed; other bands are left out.
void AddEnabledChannels(nlattr* bands, ChannelSet& channels);

class Nl80211Tuner : public ChannelTuner {
 public:
  explicit Nl80211Tuner(std::string interface);

  // NL80211_CMD_GET_WIPHY for the interface's wiphy (a split dump, as iw asks for it).
  sys::Result<ChannelSet> AllowedChannels() override;
  // One line on failure: the interface, the channel and the kernel's own reason (its extended
  // acknowledgement, such as "Channel is disabled", when it gives one).
  sys::Status SetChannel(int channel) override;
  bool Present() const override;
  const std::string& Name() const override { return interface_; }

 private:
  std::string interface_;
  Nl80211Socket socket_;
};

}  // namespace radio
