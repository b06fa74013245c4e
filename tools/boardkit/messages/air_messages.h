// The air extension's board messages (docs/board-line-extension.md), for a board that announced
// it and was switched on: the capture with the frequency and PHY it was heard at (type 0x21) and
// the channel tuned, by frequency (type 0x22).
#pragma once

#include <optional>

#include "air/phy.h"
#include "boardkit/messages/board_message.h"
#include "boardkit/messages/capture_message.h"

namespace boardkit {

// The capture exactly as BuildCapturePayload makes it, behind the extension's block. `frame`
// holds the 4-byte PLCP header (its SIGNAL the 802.11b rate for DSSS, 0 for any other PHY) and
// the 802.11 frame. Nothing when the PHY is one the extension cannot carry.
std::optional<BoardMessage> BuildAirCapture(int frequencyMhz, const air::Phy& phy, bool hopping, const CaptureHeader& header,
                                            const Bytes& frame);

// A 20 MHz channel, by its centre; nothing for a frequency that is no channel.
std::optional<BoardMessage> BuildAirChannelReport(int primaryMhz);

}  // namespace boardkit
