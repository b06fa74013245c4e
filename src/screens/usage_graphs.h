// What the usage screen's two graphs show, apart from how they are drawn: each channel's share of
// the captured frames with its bar's height and colour, and the levels of the access points heard
// on each channel, gathered in one walk of the table.
#pragma once

#include <array>
#include <cstdint>

#include "air/channel_plan.h"
#include "model/ap_table.h"
#include "platform/gdi/color.h"

namespace screens {

// The screen has a column for each 2.4 GHz channel.
inline constexpr int USAGE_CHANNELS = air::LAST_CHANNEL;
// A column is 15 pixels wide: room for at most 15 one-pixel bars.
inline constexpr int LEVEL_COLUMN_WIDTH = 15;

// The channel's frames in whole percent of all frames, at most 100 (the counters are read while
// the receive thread updates them, so a channel may briefly seem to exceed the sum). sum is not 0.
int ChannelSharePercent(std::uint32_t channelFrames, std::uint32_t sum);
// The share bar's top: 60 pixels for 100 percent up from y 140.
int ShareBarTop(int percent);
// Busy channels stand out: bright green above 75 percent, bright blue above 50, red above 25.
gdi::Color ShareBarColor(int percent);

// The levels of one channel's records in table order; only the count matters past a column's room.
struct ChannelLevels {
  int count = 0;
  std::array<std::int16_t, LEVEL_COLUMN_WIDTH> levels{};
};
// Indexed by channel 1 to 14; slot 0 is unused. Walks the table under its lock.
using LevelsByChannel = std::array<ChannelLevels, air::CHANNEL_SLOTS>;
LevelsByChannel CollectChannelLevels(model::ApTable& table);

// Each of count bars gets an equal whole share of the column: none at all past 15.
int LevelBarWidth(int count);
// The colours of a column's bars, from its first (weakest at insertion) record on.
gdi::Color LevelBarColor(int barIndex);

}  // namespace screens
