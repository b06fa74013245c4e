// What a radiotap header says of the air a frame came over: the channel's frequency and the PHY
// (class, MCS, streams, width, guard interval, rate), from its Channel, Rate, MCS, VHT and HE
// fields, as the board that knows the whole air reports them with each capture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "air/phy.h"
#include "platform/sys/result.h"

namespace boardkit {

struct RadiotapAir {
  std::optional<int> frequencyMhz;  // the Channel field
  // From HE, else VHT, else MCS, else the Rate field; nothing when the header has none of them.
  // The rate is the table's for HT, VHT and HE (0 where the table has none, as for VHT
  // combinations the standard leaves out), the Rate field's for DSSS and OFDM.
  std::optional<air::Phy> phy;
};

// A failure for a header that is not radiotap version 0 or claims more bytes than there are.
// Fields behind one of a kind this reader does not know cannot be placed and are not read.
sys::Result<RadiotapAir> ReadRadiotapAir(std::span<const std::uint8_t> header);

}  // namespace boardkit
