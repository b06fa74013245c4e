// Turns a real 802.11 capture file into the frames the board replays.
//
// Link types 127 (radiotap) and 105 (plain 802.11). Each received frame keeps its MAC bytes; the
// board adds what it would have measured: the level from the radiotap antenna signal, the PLCP
// SIGNAL from the rate, the channel from the frequency, frameValid from the FCS (the bad-FCS flag,
// or an FCS that does not match), and a correlation profile of a clean path at that level.
// Frames the capturing interface sent itself (radiotap TX flags) were never on the board's air
// and are left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "boardkit/dot11/captured_packet.h"  // ChannelOfFrequency
#include "boardsim/engine/replay_frame.h"
#include "platform/sys/result.h"

namespace boardsim {

struct PcapReplay {
  std::vector<ReplayFrame> frames;
  std::size_t skipped = 0;  // frames left out: sent by the capturer, or too short to be 802.11
  std::string warning;      // set when the file ended early; the frames before it are kept
};

// The replay, or one line saying why the capture cannot be replayed.
using PcapLoad = sys::Result<PcapReplay>;

PcapLoad LoadPcapReplay(const std::string& path, std::uint64_t seed);

// The same from an open stream, which it closes; `name` is what messages call it.
PcapLoad LoadPcapReplayFromStream(std::FILE* stream, const std::string& name, std::uint64_t seed);

}  // namespace boardsim
