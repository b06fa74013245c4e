// The channel a beacon or probe response announces for its network, for frames that come without
// radiotap (a plain 802.11 capture, link type 105) and so without the frequency they were heard on:
// its DS Parameter Set's current channel, else its HT Operation's primary channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "air/channel_plan.h"

namespace radio {

// Nothing for another kind of frame, one cut short, or one that announces no channel any band has.
// Channels 1 to 14 are 2.4 GHz; an HT Operation's channel of the 5 GHz plan is 5 GHz.
std::optional<air::Channel> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size);

}  // namespace radio
