// Which 40 and 80 MHz channels 5 GHz has, and where their centres lie: its 20 MHz channels pair
// up, and the pairs make blocks of four, from channel 36 below 5.7 GHz and from channel 149 above.
// A width is offered only where every 20 MHz channel under it exists.
#pragma once

#include <optional>

#include "air/channel_plan.h"
#include "air/phy.h"

namespace air {

// The centre in MHz of the `width` channel that holds `primary`; the primary's own centre at
// 20 MHz; nothing where the band has no such channel (2.4 and 6 GHz beyond 20 MHz are not
// covered here yet, nor 160 MHz).
constexpr std::optional<int> WideCentreMhz(Channel primary, ChannelWidth width) {
  if (!Exists(primary)) return std::nullopt;
  if (width == ChannelWidth::MHz20) return CentreMhz(primary);
  if (primary.band != Band::GHz5) return std::nullopt;
  const int base = primary.number < 149 ? 36 : 149;
  const int step = (primary.number - base) / 4;  // the primary's place among its 20 MHz neighbours
  int first = 0, count = 0;
  switch (width) {
    case ChannelWidth::MHz40: first = base + 8 * (step / 2), count = 2; break;
    case ChannelWidth::MHz80: first = base + 16 * (step / 4), count = 4; break;
    default: return std::nullopt;
  }
  for (int i = 0; i < count; ++i)
    if (!Exists({Band::GHz5, first + 4 * i})) return std::nullopt;
  return CentreMhz({Band::GHz5, first}) + 10 * (count - 1);
}

}  // namespace air
