// The channel a beacon or probe response announces for its network, for frames that come without
// radiotap (a plain 802.11 capture, link type 105) and so without the frequency they were heard on:
// the primary channel the analyzer's own reading of its elements finds (model/announced_air.h:
// the DS Parameter Set, the HT, VHT and HE operation elements).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "air/channel_plan.h"

namespace radio {

// Nothing for another kind of frame, one cut short, or one that announces no channel. Without a
// frequency, channels 1 to 14 are 2.4 GHz and higher numbers 5 GHz (6 GHz when its operation
// information says so).
std::optional<air::Channel> AnnouncedChannel(const std::uint8_t* mpdu, std::size_t size);

}  // namespace radio
