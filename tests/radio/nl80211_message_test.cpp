// The request that sets a channel, read back with libnl's own parser: command, interface,
// frequency and channel type, for every 2.4 GHz channel.
#include <gtest/gtest.h>

#include <linux/nl80211.h>
#include <netlink/genl/genl.h>
#include <netlink/msg.h>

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
  nl_msg* message = BuildSetChannelMessage(kFamily, kInterface, ChannelFrequencyMhz(GetParam().channel));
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

}  // namespace
}  // namespace radio
