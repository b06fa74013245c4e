// The request that sets a channel, read back with libnl's own parser: command, interface,
// frequency and channel type, for every 2.4 GHz channel; and the channels read from a wiphy's
// description as the kernel nests it.
#include <gtest/gtest.h>

#include <linux/nl80211.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

#include <vector>

#include "air/channel_plan.h"
#include "radio/tuning/nl80211_tuner.h"

namespace radio {
namespace {

constexpr int kFamily = 0x1c;  // any generic netlink family number: the kernel gives nl80211 its own
constexpr int kInterface = 7;

struct Channel {
  int channel;
  unsigned mhz;
};

class SetChannelMessage : public ::testing::TestWithParam<Channel> {};

TEST_P(SetChannelMessage, CarriesTheCommandInterfaceAndFrequency) {
  nl_msg* message = BuildSetChannelMessage(kFamily, kInterface, static_cast<unsigned>(air::ChannelCentreMhz(GetParam().channel)));
  ASSERT_NE(message, nullptr);
  nlmsghdr* header = nlmsg_hdr(message);
  EXPECT_EQ(header->nlmsg_type, kFamily);
  const auto* generic = static_cast<const genlmsghdr*>(nlmsg_data(header));
  EXPECT_EQ(generic->cmd, NL80211_CMD_SET_WIPHY);

  nla_policy policy[NL80211_ATTR_MAX + 1] = {};
  policy[NL80211_ATTR_IFINDEX].type = NLA_U32;
  policy[NL80211_ATTR_WIPHY_FREQ].type = NLA_U32;
  policy[NL80211_ATTR_WIPHY_CHANNEL_TYPE].type = NLA_U32;
  nlattr* attributes[NL80211_ATTR_MAX + 1] = {};
  ASSERT_EQ(genlmsg_parse(header, 0, attributes, NL80211_ATTR_MAX, policy), 0);
  ASSERT_NE(attributes[NL80211_ATTR_IFINDEX], nullptr);
  ASSERT_NE(attributes[NL80211_ATTR_WIPHY_FREQ], nullptr);
  ASSERT_NE(attributes[NL80211_ATTR_WIPHY_CHANNEL_TYPE], nullptr);
  EXPECT_EQ(nla_get_u32(attributes[NL80211_ATTR_IFINDEX]), static_cast<std::uint32_t>(kInterface));
  EXPECT_EQ(nla_get_u32(attributes[NL80211_ATTR_WIPHY_FREQ]), GetParam().mhz);
  EXPECT_EQ(nla_get_u32(attributes[NL80211_ATTR_WIPHY_CHANNEL_TYPE]), static_cast<std::uint32_t>(NL80211_CHAN_NO_HT));
  // Nothing else rides along: a request that changed more than the channel would be a fault.
  int present = 0;
  for (const nlattr* a : attributes) present += a != nullptr;
  EXPECT_EQ(present, 3);
  nlmsg_free(message);
}

INSTANTIATE_TEST_SUITE_P(Band, SetChannelMessage,
                         ::testing::Values(Channel{1, 2412}, Channel{2, 2417}, Channel{6, 2437}, Channel{11, 2462},
                                           Channel{13, 2472}, Channel{14, 2484}));

// One band of a wiphy's description: NL80211_BAND_ATTR_FREQS with one entry a frequency.
struct Frequency {
  unsigned mhz;
  bool disabled;
};

void PutBand(nl_msg* message, int band, const std::vector<Frequency>& frequencies) {
  nlattr* bandAttr = nla_nest_start(message, band);
  nlattr* freqs = nla_nest_start(message, NL80211_BAND_ATTR_FREQS);
  int index = 0;
  for (const Frequency& f : frequencies) {
    nlattr* entry = nla_nest_start(message, index++);
    nla_put_u32(message, NL80211_FREQUENCY_ATTR_FREQ, f.mhz);
    if (f.disabled) nla_put_flag(message, NL80211_FREQUENCY_ATTR_DISABLED);
    nla_put_flag(message, NL80211_FREQUENCY_ATTR_NO_IR);  // passive only: listening is allowed
    nla_nest_end(message, entry);
  }
  nla_nest_end(message, freqs);
  nla_nest_end(message, bandAttr);
}

// The US domain as the kernel describes it: 12 to 14 disabled; 5 GHz is no board channel.
TEST(WiphyChannels, AreTheEnabled24GHzChannels) {
  nl_msg* message = nlmsg_alloc();
  ASSERT_NE(message, nullptr);
  ASSERT_NE(genlmsg_put(message, NL_AUTO_PORT, NL_AUTO_SEQ, kFamily, 0, 0, NL80211_CMD_NEW_WIPHY, 0), nullptr);
  nlattr* bands = nla_nest_start(message, NL80211_ATTR_WIPHY_BANDS);
  std::vector<Frequency> band24;
  for (int c = 1; c <= 14; ++c) band24.push_back({static_cast<unsigned>(air::ChannelCentreMhz(c)), c >= 12});
  PutBand(message, NL80211_BAND_2GHZ, band24);
  PutBand(message, NL80211_BAND_5GHZ, {{5180, false}, {5200, false}});
  nla_nest_end(message, bands);

  nlattr* attributes[NL80211_ATTR_MAX + 1] = {};
  ASSERT_EQ(genlmsg_parse(nlmsg_hdr(message), 0, attributes, NL80211_ATTR_MAX, nullptr), 0);
  ChannelSet channels;
  AddEnabledChannels(attributes[NL80211_ATTR_WIPHY_BANDS], channels);
  ChannelSet want;
  for (int c = 1; c <= 11; ++c) want.set(static_cast<std::size_t>(c));
  EXPECT_EQ(channels, want);
  nlmsg_free(message);
}

}  // namespace
}  // namespace radio
