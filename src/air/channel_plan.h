// The channel plan: the bands, their channel numbers, each channel's centre frequency and which
// channels exist. It is the one place these facts are written; the model, the screens, the boards
// and the log tools all ask it. Adding a band is a change here, plus the screens that draw it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace air {

enum class Band : std::uint8_t {
  GHz2_4,  // channels 1-14, the band the original board covers
  GHz5,
  GHz6,
};

inline constexpr Band ALL_BANDS[] = {Band::GHz2_4, Band::GHz5, Band::GHz6};

// "2.4 GHz", "5 GHz", "6 GHz".
constexpr std::string_view BandName(Band band) {
  switch (band) {
    case Band::GHz2_4: return "2.4 GHz";
    case Band::GHz5: return "5 GHz";
    case Band::GHz6: return "6 GHz";
  }
  return "";
}

// A channel of a band, by its number in that band (channel 36 of 5 GHz, channel 1 of 6 GHz).
struct Channel {
  Band band = Band::GHz2_4;
  int number = 0;
  friend constexpr bool operator==(const Channel&, const Channel&) = default;
};

// The 2.4 GHz channels the board tunes and reports: 1 to 14.
inline constexpr int FIRST_CHANNEL = 1;
inline constexpr int LAST_CHANNEL = 14;
// Arrays indexed by a 2.4 GHz channel number leave index 0 unused.
inline constexpr int CHANNEL_SLOTS = LAST_CHANNEL + 1;

constexpr bool IsChannel(int channel) { return channel >= FIRST_CHANNEL && channel <= LAST_CHANNEL; }

namespace detail {
// The 20 MHz channels each band defines, in frequency order.
inline constexpr int CHANNELS_2_4[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
inline constexpr int CHANNELS_5[] = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108, 112, 116, 120, 124,
                                     128, 132, 136, 140, 144, 149, 153, 157, 161, 165, 169, 173, 177};
// 6 GHz: channel 2 (5935 MHz) below the raster, then 1, 5, 9 ... 233.
inline constexpr int CHANNELS_6[] = {
    2,   1,   5,   9,   13,  17,  21,  25,  29,  33,  37,  41,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125, 129, 133, 137, 141, 145, 149, 153,
    157, 161, 165, 169, 173, 177, 181, 185, 189, 193, 197, 201, 205, 209, 213, 217, 221, 225, 229, 233};
}  // namespace detail

// The channels a band defines (20 MHz channels), in frequency order.
constexpr std::span<const int> ChannelsOf(Band band) {
  switch (band) {
    case Band::GHz2_4: return detail::CHANNELS_2_4;
    case Band::GHz5: return detail::CHANNELS_5;
    case Band::GHz6: return detail::CHANNELS_6;
  }
  return {};
}

constexpr bool Exists(Channel channel) {
  // 2.4 GHz's channels are a plain range: asked for every capture, it is answered without the walk.
  if (channel.band == Band::GHz2_4) return IsChannel(channel.number);
  for (const int number : ChannelsOf(channel.band))
    if (number == channel.number) return true;
  return false;
}

// Centre frequency in MHz of a channel of a band; 0 for a channel the band does not define.
// 2.4 GHz channel 14 stands apart from the 5 MHz raster.
constexpr int CentreMhz(Channel channel) {
  if (!Exists(channel)) return 0;
  switch (channel.band) {
    case Band::GHz2_4: return channel.number == 14 ? 2484 : 2407 + 5 * channel.number;
    case Band::GHz5: return 5000 + 5 * channel.number;
    case Band::GHz6: return channel.number == 2 ? 5935 : 5950 + 5 * channel.number;
  }
  return 0;
}

// Centre frequency of a 2.4 GHz channel (1-14); 0 for any other number.
constexpr int ChannelCentreMhz(int channel) { return CentreMhz({Band::GHz2_4, channel}); }

// The channel whose centre is `mhz`, on any band; nothing for a frequency no band has a channel
// at. 5935-5945 MHz and 5950 on are 6 GHz, the rest of 5 GHz below.
constexpr std::optional<Channel> ChannelAt(int mhz) {
  Band band = Band::GHz2_4;
  int number = 0;
  if (mhz == 2484) {
    number = 14;
  } else if (mhz >= 2412 && mhz <= 2472) {
    if ((mhz - 2407) % 5 != 0) return std::nullopt;
    number = (mhz - 2407) / 5;
  } else if (mhz == 5935) {
    band = Band::GHz6, number = 2;
  } else if (mhz > 5950 && mhz <= 7115) {
    if ((mhz - 5950) % 5 != 0) return std::nullopt;
    band = Band::GHz6, number = (mhz - 5950) / 5;
  } else if (mhz >= 5160 && mhz <= 5885) {
    if ((mhz - 5000) % 5 != 0) return std::nullopt;
    band = Band::GHz5, number = (mhz - 5000) / 5;
  } else {
    return std::nullopt;
  }
  const Channel channel{band, number};
  if (!Exists(channel)) return std::nullopt;
  return channel;
}

// The band a frequency lies in (its edges, not only channel centres); nothing outside all three.
constexpr std::optional<Band> BandAt(int mhz) {
  if (mhz >= 2400 && mhz < 2500) return Band::GHz2_4;
  if (mhz >= 5150 && mhz < 5925) return Band::GHz5;
  if (mhz >= 5925 && mhz <= 7125) return Band::GHz6;
  return std::nullopt;
}

}  // namespace air
