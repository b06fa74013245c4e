// The air a beacon or probe response announces: its primary channel and band, the width it
// operates at with that width's centre, and the newest 802.11 standard it speaks. Read from the
// DS Parameter Set (3), the HT (45, 61), VHT (191, 192) and HE (extension 35, 36) capability and
// operation elements, the 6 GHz Operation Information inside HE Operation, and the supported
// rates (1, 50).
//
// Where the elements say nothing, the frequency the frame was heard on decides: the band, and the
// channel of a beacon that names none. Where they name a channel, it wins over where the frame was
// heard, since 2.4 GHz receivers hear the neighbouring channels too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "air/channel_plan.h"
#include "air/phy.h"
#include "model/byte_reader.h"

namespace model {

// From the oldest to the newest; a network is shown by the newest it announces.
enum class WifiStandard : uint8_t { B, A, G, N, Ac, Ax };

// "802.11b", "802.11a", "802.11g", "802.11n", "802.11ac", "802.11ax".
std::string_view WifiStandardName(WifiStandard standard);

struct AnnouncedAir {
  std::optional<air::Channel> channel;  // the primary 20 MHz channel; nothing when none is known
  air::ChannelWidth width = air::ChannelWidth::MHz20;
  int centreMhz = 0;  // the centre of the whole width (the primary's segment for 80+80); 0 without a channel
  WifiStandard standard = WifiStandard::B;
  friend bool operator==(const AnnouncedAir&, const AnnouncedAir&) = default;
};

// Walks every element of the element area (one that runs past the end ends the walk).
// `heardMhz` is the frequency the frame was heard on, 0 when it is not known.
AnnouncedAir ReadAnnouncedAir(const ByteReader& elements, int heardMhz);

}  // namespace model
